// The room game over pilorin-server on a free loopback port: headless phones at the room
// table, on real sockets.
#include <gtest/gtest.h>

#include "headless/room_phones.h"
#include "live_server.h"
#include "platform/net/client/beast_transport.h"

namespace {

// The phones here run frames far faster than a phone's 60 a second, so the per-connection
// rate limits, which the limits tests cover, are set out of their way.
server::ServerOptions fastFrames() {
  server::ServerOptions o;
  o.rooms.messagesPerSecond = o.rooms.messageBurst = 1e9;
  o.rooms.recordsPerSecond = o.rooms.recordBurst = 1e9;
  o.rooms.bytesPerSecond = o.rooms.byteBurst = 1e12;
  return o;
}

headless::RoomPhones phonesOn(servertest::LiveServer& server, int n) {
  headless::Setup setup;
  setup.recordAudio = false;
  setup.ints = {{"Coins", 500}, {"YourWins", 3}};
  return headless::RoomPhones(n, setup, {"Ann", "Bob", "Cem"},
                              {[] { return std::make_unique<platform::BeastTransport>(); }, server.roomsUrl()});
}

bool shown(headless::RoomPhones& p, int i, const char* what) { return p.phone(i).shown(what); }

void pressPuts(headless::RoomPhones& p) {
  for (int i = 0; i < p.count(); ++i)
    if (shown(p, i, "Put_Button")) p.phone(i).press("Put_Button");
}

TEST(ServerRoomGame, TwoPhonesPlayAWholeMatch) {
  servertest::LiveServer server(fastFrames());
  headless::RoomPhones phones = phonesOn(server, 2);
  ASSERT_TRUE(phones.gather());
  phones.startMatch();
  ASSERT_TRUE(phones.runUntil([&] {
    pressPuts(phones);
    return shown(phones, 0, "GameOverPanel") && shown(phones, 1, "GameOverPanel");
  }, 3000));
  const std::string a = phones.phone(0).text("GameOverPanel/Box/Lines/Headline");
  const std::string b = phones.phone(1).text("GameOverPanel/Box/Lines/Headline");
  EXPECT_TRUE((a == "You won the game" && b == "Ann won the game") || (a == "Bob won the game" && b == "You won the game"))
      << a << " / " << b;
  EXPECT_EQ(phones.phone(0).prefs().getInt("YourWins") + phones.phone(1).prefs().getInt("YourWins"), 7);
  EXPECT_EQ(phones.phone(0).prefs().getInt("Coins"), 500);
}

TEST(ServerRoomGame, APhoneThatLeavesMidMatchLeavesTheOthersToFinish) {
  servertest::LiveServer server(fastFrames());
  headless::RoomPhones phones = phonesOn(server, 3);
  ASSERT_TRUE(phones.gather());
  phones.startMatch();
  // Bob leaves after his third put: how much game time that takes depends on how fast the
  // server passes the puts on, so the match is checked to be still on.
  int bobsPuts = 0;
  ASSERT_TRUE(phones.runUntil([&] {
    if (shown(phones, 1, "Put_Button")) ++bobsPuts;
    pressPuts(phones);
    return bobsPuts == 3;
  }, 100));
  ASSERT_FALSE(shown(phones, 0, "GameOverPanel") || shown(phones, 2, "GameOverPanel")) << "Bob leaves mid-match";
  phones.client(1).leaveRoom();
  phones.phone(1).app().loadScene("MainMenu");
  ASSERT_TRUE(phones.runUntil([&] {
    pressPuts(phones);
    return shown(phones, 0, "GameOverPanel") && shown(phones, 2, "GameOverPanel");
  }, 3000));
  EXPECT_NE(phones.phone(0).text("GameOverPanel/Box/Lines/Headline"), "");
}

}  // namespace
