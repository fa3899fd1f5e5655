/*
 * Supplies a simple "OnlineBaby" screen that lists the people in the room and leads back to the
 * menu. The builder lays out a card with an empty player list; a RunAtStart binding then turns
 * scene following off and fills the list when the scene starts. The room session is looked up
 * afresh at each use, and each user handles a null one.
 */
#include "scenes/frontend/room_scene_placeholder.h"

#include "frontend/screen_layout.h"
#include "room/room_session.h"
#include "scenes/frontend/run_at_start.h"
#include "scenes/frontend/ui_kit.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;

namespace {

// One nickname per line under the room's name, so players Ann and Bob in room X give "Room X:",
// "Ann", "Bob". The inRoom() test comes first because room() is dereferenced right after it.
std::string playersText(const engine::App& app) {
  room::RoomSession* session = room::RoomSession::of(app);
  if (!session || !session->client().inRoom()) return "Not in a room";
  std::string out = "Room " + session->client().room()->name + ":";
  for (const platform::NetPlayer* p : session->client().players()) out += "\n" + p->nickname;
  return out;
}

void buildRoomScenePlaceholder(engine::App& app) {
  services::buildSoundObjects(app);
  frontend::ScreenLayout* layout = nullptr;
  GameObject& root = canvas(app, layout);
  picture(app, &root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;
  GameObject& c = card(app, &root, "Card", {300, 320});
  GameObject& title = label(app, &c, "Title", "Friends room", 22, at({0.5f, 0}, {0, 36}, {260, 30}), Ink);
  title.text()->bold = true;
  label(app, &c, "Note", "The room table opens here.", 15, at({0.5f, 0}, {0, 70}, {260, 24}), Ink);
  GameObject& players = label(app, &c, "Players", "", 17, at({0.5f, 0}, {0, 160}, {260, 140}), Ink);
  engine::ObjectRef playersRef(&players);
  engine::App* a = &app;
  button(app, &c, "MenuButton", "Back to menu", at({0.5f, 1}, {0, -36}, {200, 48}), [a] {
    if (room::RoomSession* session = room::RoomSession::of(*a)) {
      session->client().loadLevel("MainMenu");  // for this phone only: following is off here
      session->client().leaveRoom();
    } else {
      // Without a session there is no client to load through or room to leave, so the app changes
      // scene itself.
      a->loadScene("MainMenu");
    }
  });
  // The Back button relies on this step: with following off, its loadLevel moves this phone alone.
  // The names are read once, so later arrivals do not appear.
  root.addComponent<RunAtStart>([a, playersRef] {
    if (room::RoomSession* session = room::RoomSession::of(*a)) session->client().setAutomaticallySyncScene(false);
    if (playersRef && playersRef->text()) playersRef->text()->text = playersText(*a);
  });
}

}  // namespace

void registerRoomScenePlaceholder(engine::App& app) {
  if (!app.scenes().find("OnlineBaby")) app.scenes().add("OnlineBaby", -1, buildRoomScenePlaceholder);
}

}  // namespace scenes
