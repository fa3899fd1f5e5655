#include <string>

#include "frontend/table_look.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/table_scene.h"

namespace scenes {

namespace {

engine::GameObject* below(engine::GameObject* from, const std::string& path) {
  return from ? from->findChild(path) : nullptr;
}

engine::GameObject* sceneRoot(engine::App& app, const std::string& name) {
  for (engine::GameObject* r : app.sceneRoots())
    if (r->name() == name) return r;
  return nullptr;
}

}  // namespace

// The offline table with the player's choices from the menu on it: cloth colour, frames and
// avatars. The look's components come after the table's own, so its seeded draws follow them.
void buildLookedOfflineTable(engine::App& app) {
  buildOfflineTable(app);
  engine::GameObject* board = below(sceneRoot(app, "TableView"), "Table_Canvas");
  if (!board) return;  // the table refused to build (no profile store) and said why
  frontend::TableLookParts parts;
  parts.cloths = below(board, "TableLook");
  parts.playerFrame = below(board, "Player/Info/PlayerFrame");
  for (int k = 0; k < 4; ++k) {
    engine::GameObject* info = below(board, "AI" + std::to_string(k + 1) + "/Info");
    parts.aiFrames[static_cast<std::size_t>(k)] = below(info, "Frame");
    for (int i = 0; i < frontend::AvatarCount; ++i)
      if (engine::GameObject* a = below(info, frontend::avatarName(i)))
        parts.aiAvatars[static_cast<std::size_t>(k)].emplace_back(a);
  }
  parts.namesHost = &app.create("SeatAvatars");
  frontend::attachTableLook(app, parts);
}

}  // namespace scenes
