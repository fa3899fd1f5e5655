#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine/app.h"

namespace frontend {

// The boxes of a table scene that the menu's choices dress. Each is an object of the table's
// own layout; what it holds here fills it. Any may be null (left out).
struct TableLookSlots {
  // The table's view; GiveNamesToOrphans sits on it (opponent-name pool, view distance). Its
  // position is set to (0, 0) and its scale to 1 (0.8125 on screens 15 inches tall or more).
  engine::GameObject* view = nullptr;
  // Filled by the table cloth: SelectTable with the four cloths, drawn behind its siblings.
  engine::GameObject* cloth = nullptr;
  // Filled by the player's frame: SelectedFrame on an image, with the Rocky display beside it.
  engine::GameObject* playerFrame = nullptr;
  // Filled by the player's avatar: Names on an object whose children are the twelve avatar
  // pictures, named as in the menu's grid ("avatar_0".."avatar_11").
  engine::GameObject* playerAvatar = nullptr;
  // Filled by the computer seats' avatars (AI1..AI4): a default picture and the twelve from
  // which Names draws.
  std::array<engine::GameObject*, 4> aiAvatars{};
  // Filled by the computer seats' frames: FrameSelecter, one of two frames at random.
  std::array<engine::GameObject*, 4> aiFrames{};
};

// The same components put on objects a table already has (its own cloths, frames and avatar
// pictures). Any part may be left out.
struct TableLookParts {
  engine::GameObject* view = nullptr;         // gets GiveNamesToOrphans (see TableLookSlots::view)
  engine::GameObject* cloths = nullptr;       // its four children are the cloths: gets SelectTable
  engine::GameObject* playerFrame = nullptr;  // an image: gets SelectedFrame; the Rocky display is made beside it
  std::array<engine::GameObject*, 4> aiFrames{};  // images: each gets FrameSelecter
  // The computer seats' avatar pictures (AI1..AI4) and the object Names sits on; that
  // object's own children are shown by "SelectedAvatar" (it may have none).
  std::array<std::vector<engine::ObjectRef>, 4> aiAvatars;
  engine::GameObject* namesHost = nullptr;
};
void attachTableLook(engine::App& app, const TableLookParts& parts);

// Adds the table look to the table scene being built; call it from the table's builder.
// The components start in the order they are made here, and three of them draw from the App's
// random source, in this order: the opponent names (only in scenes "1VS1".."1VS4"), the
// computer seats' frames (AI1..AI4), then the computer seats' avatars. Where the builder calls
// this, relative to its own components, fixes where those draws fall in a seeded match.
void addTableLook(engine::App& app, const TableLookSlots& slots);

// The avatar pictures' names, the same in the menu's grid and on the tables.
inline constexpr int AvatarCount = 12;
std::string avatarName(int index);

}  // namespace frontend
