// Several rooms in one page session: the connection outlives the room table, so whatever the
// first room left behind (scene following switched off by its table, a held message queue, its
// listeners) must not reach the second.
#include <gtest/gtest.h>

#include <vector>

#include "lobby_phones.h"
#include "room/game_play.h"
#include "lobby/player_listing.h"
#include "room/play_with_friends_game_manager.h"

namespace {

using lobbytest::LobbyPhone;
using lobbytest::LoopbackPhones;

room::PlayWithFriendsGameManager* tableOf(LobbyPhone& p) {
  return p.scene() == "OnlineBaby" ? p.app.findComponent<room::PlayWithFriendsGameManager>() : nullptr;
}

// The host starts a room of `players` and every phone reaches the dealt table with a seat for
// each of them.
void playTogether(LoopbackPhones& net, const std::vector<LobbyPhone*>& players) {
  LobbyPhone& host = *players.front();
  const std::string number = net.createRoom(host);
  ASSERT_FALSE(number.empty());
  for (std::size_t i = 1; i < players.size(); ++i) {
    net.joinRoom(*players[i], number);
    ASSERT_TRUE(net.until([&] { return players[i]->client().inRoom(); })) << players[i]->nickname;
  }
  ASSERT_TRUE(net.until([&] { return host.client().playerCount() == static_cast<int>(players.size()); }));
  net.frames(2);
  ASSERT_TRUE(host.press("EnterButton"));
  ASSERT_TRUE(net.until([&] {
    for (LobbyPhone* p : players)
      if (p->scene() != "OnlineBaby") return false;
    return true;
  })) << "every phone follows the host to the table: " << [&] {
    std::string scenes;
    for (LobbyPhone* p : players) scenes += p->nickname + " in " + p->scene() + "; ";
    return scenes;
  }();
  net.seconds(12.5);  // the loading bar, the shuffle and the deal
  for (LobbyPhone* p : players) {
    auto* table = tableOf(*p);
    ASSERT_NE(table, nullptr) << p->nickname;
    for (std::size_t k = 0; k < players.size(); ++k) {
      const std::int32_t seatId = static_cast<std::int32_t>(1000 * (k + 1) + 1);
      ASSERT_NE(table->seat(seatId), nullptr) << p->nickname << " sees seat " << seatId;
    }
    const room::GamePlay* own = table->seat(table->LocalViewID);
    ASSERT_NE(own, nullptr) << p->nickname;
    EXPECT_FALSE(own->PlayerCards.empty()) << p->nickname << " dealt its own stack";
    EXPECT_TRUE(p->client().isMessageQueueRunning()) << p->nickname;
  }
}

void backToMenu(LoopbackPhones& net, const std::vector<LobbyPhone*>& players) {
  for (LobbyPhone* p : players) tableOf(*p)->GotoMainMenu();
  ASSERT_TRUE(net.until([&] {
    for (LobbyPhone* p : players)
      if (p->scene() != "MainMenu" || p->client().inRoom()) return false;
    return true;
  }));
  net.frames(3);
}

TEST(RoomsInOneSession, ASecondRoomStartsWithTheSamePhones) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  playTogether(net, {&ann, &bob, &cem});
  backToMenu(net, {&ann, &bob, &cem});
  playTogether(net, {&ann, &bob, &cem});
}

TEST(RoomsInOneSession, ASecondRoomStartsWithOtherPhonesAndAnotherHost) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  LobbyPhone& dan = net.add("Dan");
  playTogether(net, {&ann, &bob});
  backToMenu(net, {&ann, &bob});
  playTogether(net, {&bob, &cem, &dan});  // a guest of the first room hosts the second
  backToMenu(net, {&bob, &cem, &dan});
  playTogether(net, {&dan, &ann});  // and a third room, with the first host as a guest
}

}  // namespace

namespace {

// The sounds a phone played (one-shots and plays) since event `from` of its sink.
std::vector<std::string> soundsSince(const LobbyPhone& p, std::size_t from) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < p.audio.events.size(); ++i) {
    const auto& e = p.audio.events[i];
    if (e.what == "oneShot" || e.what == "play" || e.what == "unpause") out.push_back(e.what + " " + e.clip);
  }
  return out;
}

// The player switched the sound off in the menu: the room table stays silent on that phone and
// its sound button says so; one press brings the sound back.
TEST(RoomSound, SoundSwitchedOffInTheMenuStaysOffAtTheRoomTable) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  ASSERT_TRUE(ann.press("MainScreen/SettingsButton"));
  net.frames(1);
  ASSERT_TRUE(ann.press("SettingsScreen/SoundButton"));
  net.frames(1);
  ASSERT_EQ(ann.profile.get(profile::Sound), 0) << "the menu's sound is off";
  ASSERT_TRUE(ann.press("SettingsScreen/BackButton"));
  net.frames(1);
  const std::size_t quietFrom = ann.audio.events.size();
  playTogether(net, {&ann, &bob});
  auto* table = tableOf(ann);
  ASSERT_NE(table, nullptr);
  engine::GameObject* soundButton = ann.obj("SoundButton");
  ASSERT_NE(soundButton, nullptr);
  ASSERT_NE(soundButton->image(), nullptr);
  EXPECT_EQ(soundButton->image()->picture, table->on) << "the button shows the sound off";
  // A few puts round the table: nothing of them is heard on Ann's phone.
  for (int k = 0; k < 150; ++k) {
    for (LobbyPhone* p : {&ann, &bob})
      if (p->shown("Put_Button")) p->press("Put_Button");
    net.frames(1);
  }
  EXPECT_EQ(soundsSince(ann, quietFrom), std::vector<std::string>{});
  const auto bobHeard = soundsSince(bob, 0);
  EXPECT_NE(std::find(bobHeard.begin(), bobHeard.end(), "oneShot put"), bobHeard.end()) << "Bob's sound is on";

  ASSERT_TRUE(ann.press("SoundButton"));
  net.frames(1);
  EXPECT_EQ(soundButton->image()->picture, table->off);
  const std::size_t loudFrom = ann.audio.events.size();
  for (int k = 0; k < 150; ++k) {
    for (LobbyPhone* p : {&ann, &bob})
      if (p->shown("Put_Button")) p->press("Put_Button");
    net.frames(1);
  }
  const auto heard = soundsSince(ann, loudFrom);
  EXPECT_NE(std::find(heard.begin(), heard.end(), "oneShot put"), heard.end()) << "the sound is back";
}

}  // namespace

namespace {

// Ends the match on the room table quickly: every seat but the first holds one card, the first
// two, all of other ranks, so the others run out and the first is left standing.
void endMatch(LoopbackPhones& net, const std::vector<LobbyPhone*>& players) {
  const char* ranks[] = {"2H", "3H", "4H", "5H", "6H", "7H"};
  for (std::size_t i = 0; i < players.size(); ++i) {
    auto* table = tableOf(*players[i]);
    room::GamePlay* own = table->seat(table->LocalViewID);
    own->PlayerCards.clear();
    for (std::size_t k = 0; k < (i == 0 ? 2u : 1u); ++k)
      for (const engine::ObjectRef& c : table->Cards_For_TableMiddle_Checking)
        if (c && c->name() == ranks[i + k * 3]) own->PlayerCards.push_back(c);
    own->CurrentCard = 0;
    own->LeftCards = 0;
  }
  ASSERT_TRUE(net.until([&] {
    bool all = true;
    for (LobbyPhone* p : players) {
      if (p->shown("Put_Button")) p->press("Put_Button");
      all = all && p->shown("GameOverPanel");
    }
    return all;
  }, 900)) << "the match ends";
}

// The listed names of the master's waiting panel, in order.
std::vector<std::string> listedNames(LobbyPhone& master) {
  std::vector<std::string> names;
  for (const engine::ObjectRef& entry : master.lobby()._listing)
    if (entry)
      if (auto* l = entry->getComponent<lobby::PlayerListing>()) names.push_back(l->player().nickname);
  return names;
}

// The phones press their end panel's buttons: "Play again" or "Main Menu".
void choose(LoopbackPhones& net, const std::vector<LobbyPhone*>& again, const std::vector<LobbyPhone*>& menu) {
  for (LobbyPhone* p : menu) ASSERT_TRUE(p->press("End_MainMenu")) << p->nickname;
  for (LobbyPhone* p : again) ASSERT_TRUE(p->press("End_PlayAgain")) << p->nickname;
  ASSERT_TRUE(net.until([&] {
    for (LobbyPhone* p : again)
      if (p->scene() != "MainMenu") return false;
    for (LobbyPhone* p : menu)
      if (p->client().inRoom()) return false;
    return true;
  }));
  net.frames(3);
}

// Every phone that chose to play again is back in the room's waiting panel with the same
// number; the master's list shows who is back; the room is open again; the next match starts
// on every phone that is back, with the seats and a fresh table.
TEST(PlayAgain, EveryPhoneThatChoosesItIsBackInTheSameRoomForANewMatch) {
  for (int n : {2, 3, 5}) {
    SCOPED_TRACE(std::to_string(n) + " phones");
    LoopbackPhones net;
    std::vector<LobbyPhone*> players;
    const char* names[] = {"Ann", "Bob", "Cem", "Dan", "Eve"};
    for (int i = 0; i < n; ++i) players.push_back(&net.add(names[i]));
    playTogether(net, players);
    const std::string number = players[0]->client().room()->name;
    endMatch(net, players);
    choose(net, players, {});
    LobbyPhone& master = *players[0];
    EXPECT_TRUE(master.shown("JoiningPanel"));
    EXPECT_EQ(master.text("JoiningPanel/Card/RoomNumber"), number);
    EXPECT_EQ(listedNames(master).size(), static_cast<std::size_t>(n));
    for (std::size_t i = 1; i < players.size(); ++i) {
      EXPECT_TRUE(players[i]->shown("OneMorePanel")) << players[i]->nickname;
      EXPECT_EQ(players[i]->client().room()->name, number);
    }
    EXPECT_TRUE(master.client().room()->isOpen) << "open for joins by its number while it waits";
    EXPECT_TRUE(master.client().room()->sceneName.empty());

    ASSERT_TRUE(master.press("EnterButton"));
    ASSERT_TRUE(net.until([&] {
      for (LobbyPhone* p : players)
        if (p->scene() != "OnlineBaby") return false;
      return true;
    }));
    net.seconds(12.5);
    EXPECT_FALSE(master.client().room()->isOpen) << "closed again at the start";
    for (LobbyPhone* p : players) {
      SCOPED_TRACE(p->nickname);
      auto* table = tableOf(*p);
      ASSERT_NE(table, nullptr);
      for (int k = 1; k <= n; ++k) EXPECT_NE(table->seat(1000 * k + 1), nullptr) << "seat " << 1000 * k + 1;
      EXPECT_TRUE(table->j) << "no end panel of the last match";
      EXPECT_FALSE(p->shown("GameOverPanel"));
      const room::GamePlay* own = table->seat(table->LocalViewID);
      ASSERT_NE(own, nullptr);
      EXPECT_EQ(own->PlayerCards.size(), static_cast<std::size_t>(n == 2 ? 26 : n == 3 ? 17 : 10)) << "a new deal";
    }
  }
}

// Who chooses the menu leaves the room; when it is the master, the role passes and the rest
// play again; a phone that stays on its end panel takes no part in the match started without it.
TEST(PlayAgain, WhoChoosesTheMenuOrWaitsIsLeftOutAndTheRestPlay) {
  struct Case {
    const char* what;
    std::vector<int> again, menu, stays;  // indices of Ann, Bob, Cem, Dan
  };
  const Case cases[] = {
      {"a guest chooses the menu", {0, 1, 3}, {2}, {}},
      {"the master chooses the menu", {1, 2, 3}, {0}, {}},
      {"a guest stays on the end panel", {0, 1, 2}, {}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPhones net;
    std::vector<LobbyPhone*> all = {&net.add("Ann"), &net.add("Bob"), &net.add("Cem"), &net.add("Dan")};
    auto pick = [&](const std::vector<int>& idx) {
      std::vector<LobbyPhone*> out;
      for (int i : idx) out.push_back(all[static_cast<std::size_t>(i)]);
      return out;
    };
    playTogether(net, all);
    endMatch(net, all);
    const std::vector<LobbyPhone*> again = pick(c.again);
    choose(net, again, pick(c.menu));
    for (LobbyPhone* p : pick(c.menu)) EXPECT_EQ(p->scene(), "MainMenu");
    LobbyPhone* master = nullptr;
    for (LobbyPhone* p : again)
      if (p->client().isMasterClient()) master = p;
    ASSERT_NE(master, nullptr) << "a phone that is back holds the master role";
    ASSERT_TRUE(net.until([&] { return master->shown("JoiningPanel"); }));
    EXPECT_EQ(listedNames(*master).size(), again.size()) << "the list shows who is back";
    ASSERT_TRUE(net.until([&] { return master->obj("EnterButton")->button()->interactable; }));
    ASSERT_TRUE(master->press("EnterButton"));
    ASSERT_TRUE(net.until([&] {
      for (LobbyPhone* p : again)
        if (p->scene() != "OnlineBaby") return false;
      return true;
    }));
    net.seconds(12.5);
    for (LobbyPhone* p : pick(c.stays)) {
      EXPECT_FALSE(p->client().inRoom()) << p->nickname << " left the room that went on without it";
      EXPECT_TRUE(p->shown("GameOverPanel")) << "still on its end panel";
    }
    for (LobbyPhone* p : again) {
      SCOPED_TRACE(p->nickname);
      auto* table = tableOf(*p);
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(p->client().playerCount(), static_cast<int>(again.size()));
      int seats = 0;
      for (std::int32_t id : {1001, 2001, 3001, 4001}) seats += table->seat(id) ? 1 : 0;
      EXPECT_EQ(seats, static_cast<int>(again.size()));
      const room::GamePlay* own = table->seat(table->LocalViewID);
      ASSERT_NE(own, nullptr);
      EXPECT_EQ(own->PlayerCards.size(), 17u) << "dealt for three";
    }
    // The match is played to its end by the three.
    ASSERT_TRUE(net.until([&] {
      bool over = true;
      for (LobbyPhone* p : again) {
        if (p->shown("Put_Button")) p->press("Put_Button");
        over = over && p->shown("GameOverPanel");
      }
      return over;
    }, 30 * 60 * 10)) << "the match runs to its end";
  }
}

}  // namespace

namespace {

// A page loaded again in the middle of a match: back at the table through the menu.
TEST(SeatKept, APageLoadedAgainMidMatchIsBackAtItsSeatAndTheMatchEndsOnEveryPhone) {
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone* bob = &net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  playTogether(net, {&ann, bob, &cem});
  for (int k = 0; k < 200; ++k) {
    for (LobbyPhone* p : {&ann, bob, &cem})
      if (p->shown("Put_Button")) p->press("Put_Button");
    net.frames(1);
  }
  const std::size_t held = tableOf(*bob)->seat(2001)->PlayerCards.size();
  bob = &net.reload(*bob);
  ASSERT_TRUE(net.until([&] { return bob->scene() == "OnlineBaby" && bob->client().inRoom(); }, 30 * 12));
  net.frames(10);
  auto* table = tableOf(*bob);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->seat(2001)->PlayerCards.size(), held) << "its own stack, from the tab";
  EXPECT_FALSE(bob->shown("LoadingScreen"));
  for (LobbyPhone* p : {&ann, &cem}) EXPECT_NE(tableOf(*p)->seat(2001), nullptr) << "the seat never left " << p->nickname;
  std::vector<LobbyPhone*> all = {&ann, bob, &cem};
  endMatch(net, all);
}

// What the tab kept cannot take a seat: a forged or stale token, or the seat is played on in
// another tab (a second tab opened with the same storage). The page ends in the menu, told why.
TEST(SeatKept, ASeatTheTabCannotTakeBackEndsInTheMenuWithTheReason) {
  struct Case {
    const char* what;
    const char* message;
  };
  for (const Case& c : {Case{"a forged token", "The room cannot be rejoined"},
                        Case{"the seat is played in another tab", "This seat is being played on another screen"}}) {
    SCOPED_TRACE(c.what);
    LoopbackPhones net;
    LobbyPhone& ann = net.add("Ann");
    LobbyPhone& bob = net.add("Bob");
    playTogether(net, {&ann, &bob});
    platform::MemoryTabStore copy = bob.tab;
    if (std::string(c.what) == "a forged token") copy.setString("seat.token", std::string(32, 'a'));
    LobbyPhone& second = net.add("Bob", &copy);  // its own page beside Bob's, which plays on
    ASSERT_TRUE(net.until([&] { return second.shown("NotEnoughMoney"); }, 30 * 12));
    EXPECT_EQ(second.text("NotEnoughMoney/Message"), c.message);
    EXPECT_EQ(second.scene(), "MainMenu");
    EXPECT_FALSE(second.client().inRoom());
    EXPECT_TRUE(second.tab.values().strings().empty() || second.tab.getString("seat.token").empty()) << "forgotten";
    EXPECT_TRUE(bob.client().inRoom()) << "the seat stays with the page that plays it";
    EXPECT_EQ(bob.scene(), "OnlineBaby");
  }
}

}  // namespace

namespace {

// A page resting between its asks for a seat still played elsewhere: after each refusal it
// is due for the next ask within the second, not only at its next heartbeat.
TEST(SeatKept, WhileTheSeatIsInUseElsewhereThePageIsDueForEachAsk) {
  struct Refusals : platform::RoomListener {
    int count = 0;
    void onJoinRoomFailed(int, const std::string&) override { ++count; }
  };
  LoopbackPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  playTogether(net, {&ann, &bob});
  platform::MemoryTabStore copy = bob.tab;
  LobbyPhone& second = net.add("Bob", &copy);
  Refusals refusals;
  second.client().addListener(&refusals);
  int seen = 0;
  std::vector<double> dueAfterRefusal;
  ASSERT_TRUE(net.until([&] {
    if (second.shown("NotEnoughMoney")) return true;  // asked for the last time
    if (refusals.count > seen) dueAfterRefusal.push_back(second.app.secondsUntilDue());
    seen = refusals.count;
    return false;
  }, 30 * 12));
  second.client().removeListener(&refusals);
  EXPECT_GE(dueAfterRefusal.size(), 4u) << "it asked again for a while";
  for (double due : dueAfterRefusal) EXPECT_LE(due, 1.0 + 1e-6);
}

}  // namespace
