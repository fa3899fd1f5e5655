// Several rooms in one page session: the connection outlives the room table, so whatever the
// first room left behind (scene following switched off by its table, a held message queue, its
// listeners) must not reach the second.
#include <gtest/gtest.h>

#include <vector>

#include "lobby_phones.h"
#include "room/game_play.h"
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
