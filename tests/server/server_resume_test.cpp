// A seated phone whose link to a real pilorin-server dies without a word mid-stream: it gets
// back by itself, and both sides end with exactly what the other said.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "live_server.h"
#include "raw_socket.h"

namespace {

using namespace platform;
using servertest::CuttableProxy;
using servertest::LiveServer;
using servertest::SocketPhone;

// Short heartbeats and time-outs, so that a cut of a second and a half is a lost link.
RoomClientConfig quick() {
  RoomClientConfig c;
  c.keepSeat = true;
  c.pingIntervalMs = 200;
  c.stallMs = 400;
  c.timeoutMs = 1000;
  c.attemptTimeoutMs = 800;
  return c;
}

std::vector<int> heard(const SocketPhone& p, int objectId) {
  std::vector<int> out;
  const std::string prefix = "rpc " + std::to_string(objectId) + " Count[";
  for (const auto& line : p.events.starting(prefix)) out.push_back(std::stoi(line.substr(prefix.size())));
  return out;
}

TEST(ServerResume, ALinkThatDiesMidStreamIsCaughtUpExactlyBothWays) {
  LiveServer server;
  CuttableProxy proxy(server.port());
  SocketPhone ann("Ann", quick()), bob("Bob", quick());
  std::vector<SocketPhone*> all{&ann, &bob};
  ann.client->connect(server.roomsUrl(), "1.0", "Ann");
  bob.client->connect(server.roomsUrl(proxy.port()), "1.0", "Bob");  // Bob's network can fail
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->isConnected() && bob.client->isConnected(); }));
  ann.client->createRoom("4242", RoomOptions{});
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->inRoom(); }));
  bob.client->joinRoom("4242");
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.client->inRoom(); }));
  ann.client->instantiate("Player", 0, 0, 0);
  bob.client->instantiate("Player", 0, 0, 0);
  ann.client->setRoomFlags(false, false);
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->findObject(2001) && bob.client->findObject(1001); }));

  int sent[3] = {0, 0, 0};
  auto play = [&](int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    servertest::frames(all, [&] {
      for (SocketPhone* p : all) {
        const int seat = p->client->localSeat();
        if (p->client->inRoom()) p->client->rpc(1000 * seat + 1, "Count", {std::int32_t{sent[seat]++}}, RpcTarget::all());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return std::chrono::steady_clock::now() > end;
    }, ms + 1000);
  };
  play(300);
  proxy.setBlackhole(true);  // what either side writes now goes nowhere
  play(1500);
  EXPECT_TRUE(bob.client->isReconnecting());
  proxy.setBlackhole(false);
  // The service, on its own clock, has not heard from Bob's old connection for a while: a rejoin
  // is the rightful phone's, not a second screen's.
  server.advance(RoomServiceConfig{}.seatLiveMs + 500);
  ASSERT_TRUE(servertest::frames(all, [&] { return !bob.client->isReconnecting(); }, 5000));
  play(300);
  ASSERT_TRUE(servertest::frames(all, [&] {
    return heard(ann, 2001).size() == static_cast<std::size_t>(sent[2]) && heard(bob, 1001).size() == static_cast<std::size_t>(sent[1]);
  }));

  EXPECT_TRUE(bob.client->inRoom());
  EXPECT_TRUE(bob.events.starting("disconnected").empty());
  EXPECT_TRUE(ann.events.starting("playerLeft").empty());
  EXPECT_FALSE(bob.events.reconnecting.empty());
  for (int seat : {1, 2}) {
    std::vector<int> all(sent[seat]);
    for (int i = 0; i < sent[seat]; ++i) all[i] = i;
    EXPECT_EQ(heard(ann, 1000 * seat + 1), all) << "Ann hearing seat " << seat;
    EXPECT_EQ(heard(bob, 1000 * seat + 1), all) << "Bob hearing seat " << seat;
  }
}

}  // namespace
