/*
 * Builds the pictures that dress a table and attaches the components that choose among them.
 * addTableLook() creates objects inside the given slots, records them in a TableLookParts and
 * passes it to attachTableLook(), which also works alone on objects a table already has. Null
 * slots and parts are skipped.
 */
#include "frontend/table_look.h"

#include <string>

#include "frontend/frame_selector.h"
#include "frontend/names.h"
#include "frontend/select_table.h"
#include "frontend/selected_frame.h"
#include "table/give_names_to_orphans.h"

namespace frontend {

std::string avatarName(int index) { return "avatar_" + std::to_string(index); }

namespace {

engine::GameObject& fill(engine::App& app, engine::GameObject& parent, const char* name, const std::string& picture) {
  engine::GameObject& o = app.create(name, &parent);
  o.transform() = engine::Transform::stretch();
  o.addImage(picture).preserveAspect = true;
  return o;
}

}  // namespace

void attachTableLook(engine::App& app, const TableLookParts& parts) {
  if (parts.view) parts.view->addComponent<table::GiveNamesToOrphans>();
  if (parts.cloths) parts.cloths->addComponent<SelectTable>();
  if (parts.playerFrame) {
    // The Rocky display is a sibling with a copy of the frame's transform, so it takes the same
    // place. It stays hidden until SelectedFrame shows it through obj.
    engine::GameObject* holder = parts.playerFrame->parent();
    engine::GameObject& rocky = app.create("RockyFrame", holder);
    rocky.transform() = parts.playerFrame->transform();
    rocky.addImage("frame_Rocky").preserveAspect = true;
    rocky.setActive(false);
    SelectedFrame& sf = parts.playerFrame->addComponent<SelectedFrame>();
    // SelectedFrame reads these by position: 0 for Wodden, 2 for Golden, 3 when nothing is chosen.
    // Entry 1 is not read, as Rocky is shown through obj.
    sf.Frames = {"frame_Wodden", "frame_Rocky", "frame_Golden", "frame_default"};
    sf.obj = engine::ObjectRef(&rocky);
  }
  // These blocks must stay in this order: putting the avatars before the frames would change which
  // random numbers each gets in a seeded match.
  for (engine::GameObject* frame : parts.aiFrames)
    if (frame) frame->addComponent<FrameSelecter>().Frames = {"frame_default", "frame_Wodden"};
  if (parts.namesHost) {
    Names& names = parts.namesHost->addComponent<Names>();
    names.AI1 = parts.aiAvatars[0];
    names.AI2 = parts.aiAvatars[1];
    names.AI3 = parts.aiAvatars[2];
    names.AI4 = parts.aiAvatars[3];
  }
}

void addTableLook(engine::App& app, const TableLookSlots& slots) {
  TableLookParts parts;
  parts.view = slots.view;

  if (slots.cloth) {
    engine::GameObject& cloth = app.create("TableCloth", slots.cloth);
    cloth.setSiblingIndex(0);  // drawn first, under whatever the table puts there
    cloth.transform() = engine::Transform::stretch();
    // The order is the colour number less one, as SelectTable counts children: colour 3 shows
    // cloth_violet.
    static constexpr const char* kCloths[4] = {"cloth_blue", "cloth_yellow", "cloth_violet", "cloth_green"};
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& c = fill(app, cloth, kCloths[i], kCloths[i]);
      // The cloth fills its whole box, where fill() would keep the picture's proportions.
      c.image()->preserveAspect = false;
      c.setActive(i == 0);  // blue until a colour is chosen
    }
    parts.cloths = &cloth;
  }

  if (slots.playerFrame) parts.playerFrame = &fill(app, *slots.playerFrame, "PlayerFrame", "frame_default");

  for (std::size_t k = 0; k < slots.aiFrames.size(); ++k)
    if (slots.aiFrames[k]) parts.aiFrames[k] = &fill(app, *slots.aiFrames[k], "SeatFrame", "frame_default");

  for (std::size_t k = 0; k < slots.aiAvatars.size(); ++k) {
    if (!slots.aiAvatars[k]) continue;
    // A seat that no draw reaches keeps its own face.
    fill(app, *slots.aiAvatars[k], "DefaultAvatar", avatarName(static_cast<int>(6 + k)));
    // Made after the default face, so the picture Names turns on is drawn over it. The defaults
    // run from avatar_6 for the first seat to avatar_9 for the fourth.
    for (int i = 0; i < AvatarCount; ++i) {
      engine::GameObject& a = fill(app, *slots.aiAvatars[k], avatarName(i).c_str(), avatarName(i));
      a.setActive(false);
      parts.aiAvatars[k].emplace_back(&a);
    }
  }

  if (slots.playerAvatar) {
    engine::GameObject& holder = app.create("PlayerAvatar", slots.playerAvatar);
    holder.transform() = engine::Transform::stretch();
    // The object names must equal the stored avatar names, since Names::update() compares the two
    // to decide which child shows.
    for (int i = 0; i < AvatarCount; ++i) fill(app, holder, avatarName(i).c_str(), avatarName(i)).setActive(false);
    parts.namesHost = &holder;
  } else if (slots.aiAvatars[0] || slots.aiAvatars[1] || slots.aiAvatars[2] || slots.aiAvatars[3]) {
    // Without a player avatar, Names still needs an object to sit on to draw the seats' pictures;
    // this one has no children to switch.
    parts.namesHost = &app.create("SeatAvatars");
  }
  // Comes last, once all the parts are recorded, because Names takes copies of the avatar lists.
  attachTableLook(app, parts);
}

}  // namespace frontend
