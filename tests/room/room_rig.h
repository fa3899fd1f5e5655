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
  explicit RoomRig(int n) : RoomRig(n, withProfile(0)) {}
  RoomRig(int n, headless::Setup setup) : phones(n, setup, kNames) {}

  // A profile with some coins and wins, so a test sees what changes.
  static headless::Setup withProfile(std::int32_t tableColor = 0) {
    headless::Setup s;
    s.ints = {{"Coins", 500}, {"YourWins", 3}, {"Trophies", 7}, {"TableColor", tableColor}};
    s.recordAudio = false;
    return s;
  }

  // Gathers the room and loads the table on every phone.
  bool start() {
    if (!phones.gather()) return false;
    phones.startMatch();
    phones.frame();
    sceneStart = phones.phone(0).app().time();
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
  // Frames in which phone i presses its put button, when it shows, presses[i] times at most.
  bool putsUntil(std::vector<int> presses, const std::function<bool()>& done, double maxSeconds) {
    return phones.runUntil([&] {
      for (int i = 0; i < phones.count(); ++i) {
        if (presses[static_cast<std::size_t>(i)] > 0 && phone(i).shown("Put_Button") &&
            seat(i, room::seatIdOfIndex(i))->canPut() && turns(i).WhoseTurn == room::seatIdOfIndex(i)) {
          phone(i).press("Put_Button");
          --presses[static_cast<std::size_t>(i)];
        }
      }
      return done();
    }, maxSeconds);
  }
  bool ended(int i) { return phone(i).shown("GameOverPanel"); }
  bool allEnded() {
    for (int i = 0; i < phones.count(); ++i)
      if (!ended(i)) return false;
    return true;
  }
  int prefInt(int i, const char* key) { return phone(i).prefs().getInt(key); }
  // The log lines of dropped calls on any phone.
  std::vector<std::string> drops() {
    std::vector<std::string> out;
    for (int i = 0; i < phones.count(); ++i)
      for (const std::string& l : phone(i).logs())
        if (l.find("dropped") != std::string::npos) out.push_back(std::to_string(i) + ": " + l);
    return out;
  }
  // Replaces a phone's own stack by copies of the deck's card `name` ("KS").
  void stackOf(int i, const std::vector<std::string>& names) {
    room::GamePlay* own = seat(i, room::seatIdOfIndex(i));
    own->PlayerCards.clear();
    for (const std::string& n : names)
      for (const engine::ObjectRef& c : gm(i).Cards_For_TableMiddle_Checking)
        if (c && c->name() == n) own->PlayerCards.push_back(c);
    own->CurrentCard = 0;
    own->LeftCards = 0;
  }
  std::string headline(int i) { return phone(i).text("GameOverPanel/Box/Lines/Headline"); }

  headless::RoomPhones phones;
  double sceneStart = 0;  // phone 0's game clock in the frame that built the room table
};

}  // namespace matchtest
