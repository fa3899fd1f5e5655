// The lobby over pilorin-server on a free loopback port, through the native WebSocket client.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../server/live_server.h"
#include "lobby_phones.h"
#include "platform/net/client/beast_transport.h"

namespace {

using lobbytest::LobbyPhone;

// Runs the lobby's create, join, refusal and start paths over real sockets against a server living
// inside the test. The fixture supplies what the shared phone helpers ask for: a socket transport,
// the address of its own live server and a steady clock. The test then creates a room on one
// phone, brings two more in by number, starts the room and checks that a late fourth is refused.
// Each step waits for the answer to arrive before the next one relies on it.
class ServerPhones : public lobbytest::LobbyPhones {
 public:
  servertest::LiveServer live;

 protected:
  std::unique_ptr<platform::NetTransport> transport() override { return std::make_unique<platform::BeastTransport>(); }
  std::string url() const override { return live.roomsUrl(); }
  platform::NetClock clock() override { return platform::steadyNetClock(); }
  // Real sockets: a moment between frames for the bytes to travel.
  void tick() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

TEST(LobbyOverServer, CreateJoinByNumberRefusalsAndTheStartOnEveryPhone) {
  ServerPhones net;
  LobbyPhone& ann = net.add("Ann");
  LobbyPhone& bob = net.add("Bob");
  LobbyPhone& cem = net.add("Cem");
  const std::string number = net.createRoom(ann);
  EXPECT_EQ(ann.text("JoiningPanel/Card/Players/PlayerEntry/Text"), "1.  Ann");

  // The number asked for must differ from the one just drawn, or Cem would land in Ann's room: a
  // draw of 99998 makes him try 11111 instead.
  net.joinRoom(cem, number == "99998" ? "11111" : "99998");
  ASSERT_TRUE(net.until([&] { return cem.shown("LobbyMessage"); }, 3000));
  EXPECT_EQ(cem.text("LobbyMessage/Message"), "No room with this name exists");
  ASSERT_TRUE(cem.press("LobbyMessage/Message/OkButton"));

  // One joins after the other, so Cem is third in Ann's list below.
  for (LobbyPhone* p : {&bob, &cem}) {
    net.joinRoom(*p, number);
    ASSERT_TRUE(net.until([&] { return p->shown("OneMorePanel"); }, 3000)) << p->nickname;
  }
  ASSERT_TRUE(net.until([&] { return ann.lobby()._listing.size() == 3; }, 3000));
  EXPECT_EQ(ann.lobby()._listing[2]->findChild("Text")->text()->text, "3.  Cem");
  EXPECT_EQ(cem.text("OneMorePanel/Card/HostName"), "Ann");
  ASSERT_TRUE(net.until([&] { return ann.obj("EnterButton")->button()->interactable; }, 100));

  ASSERT_TRUE(ann.press("EnterButton"));
  ASSERT_TRUE(net.until([&] {
    return ann.scene() == "OnlineBaby" && bob.scene() == "OnlineBaby" && cem.scene() == "OnlineBaby";
  }, 3000));
  for (LobbyPhone* p : {&ann, &bob, &cem}) {
    const platform::NetPlayer* self = p->client().localPlayer();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(std::get<std::string>(self->properties.at("player")), "P" + std::to_string(self->seat)) << p->nickname;
  }

  // The room still exists after the start, so Dan gets another refusal than Cem did.
  LobbyPhone& dan = net.add("Dan");
  net.joinRoom(dan, number);
  ASSERT_TRUE(net.until([&] { return dan.shown("LobbyMessage"); }, 3000));
  EXPECT_EQ(dan.text("LobbyMessage/Message"), "The room is closed");
}

}  // namespace
