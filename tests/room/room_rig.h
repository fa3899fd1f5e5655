#pragma once
#include <string>
#include <vector>

#include "headless/room_phones.h"
#include "room/game_play.h"
#include "room/multiplayer_turn_manager.h"
#include "room/play_with_friends_game_manager.h"
#include "room/table_middle.h"

namespace matchtest {

inline const std::vector<std::string> kNames = {"Ann", "Bob", "Cem", "Dan", "Eve"};

// Phones in one room, at the room table, with handy views of each phone's components.
struct RoomRig {
  explicit RoomRig(int n, headless::Setup setup = {}) : phones(n, setup, kNames) {}

  // Gathers the room and loads the table on every phone.
  bool start() {
    if (!phones.gather()) return false;
    phones.startMatch();
    phones.frame();
    return true;
  }
  // Runs past the opening (loading bar and shuffle) to the first turn.
  bool dealt() {
    return phones.runUntil([this] {
      for (int i = 0; i < phones.count(); ++i) {
        room::GamePlay* own = seat(i, room::seatIdOfIndex(i));
        if (!own || own->PlayerCards.empty()) return false;
      }
      return true;
    }, 15);
  }
  room::PlayWithFriendsGameManager& gm(int i) { return *phones.phone(i).app().findComponent<room::PlayWithFriendsGameManager>(); }
  room::MultiplayerTurnManager& turns(int i) { return *phones.phone(i).app().findComponent<room::MultiplayerTurnManager>(); }
  room::TableMiddle& pile(int i) { return *phones.phone(i).app().findComponent<room::TableMiddle>(); }
  room::GamePlay* seat(int phone, std::int32_t seatId) { return gm(phone).seat(seatId); }
  headless::Driver& phone(int i) { return phones.phone(i); }
  // Every phone whose put button shows presses it.
  void pressPuts() {
    for (int i = 0; i < phones.count(); ++i)
      if (phone(i).shown("Put_Button")) phone(i).press("Put_Button");
  }
  // Frames with every phone pressing its put button when it shows, until `done` or the limit.
  bool playUntil(const std::function<bool()>& done, double maxSeconds) {
    return phones.runUntil([&] {
      pressPuts();
      return done();
    }, maxSeconds);
  }
  bool ended(int i) { return phone(i).shown("GameOverPanel"); }
  std::string headline(int i) { return phone(i).text("GameOverPanel/Box/Lines/Headline"); }

  headless::RoomPhones phones;
};

}  // namespace matchtest
