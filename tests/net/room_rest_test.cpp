// A phone whose page rests: it runs a frame (poll, then flush) only when something reaches it
// that cannot wait, or when its client says it is next due. The link holds on the menu and seated in a room, a
// lost link is noticed, and a seat comes back after a break, all without a frame in between.
#include <gtest/gtest.h>

#include <algorithm>

#include "phones.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;

constexpr std::int64_t kTickMs = 10;  // the service's pace, and how finely the test moves time

class RestTest : public ::testing::Test {
 protected:
  explicit RestTest(RoomClientConfig clientConfig = {}) : net({}, clientConfig) {}

  // Moves time on by `ms`; each resting phone runs a frame when its link has news its client
  // does not let wait, or when its client's due time has come; the others run one every tick.
  // Counts the resting frames.
  void rest(std::int64_t ms, std::vector<Phone*> resting) {
    for (const std::int64_t end = net.clock.now + ms; net.clock.now < end;) {
      net.clock.now += kTickMs;
      net.server.tick();
      for (auto& p : net.phones) {
        const bool rests = std::find(resting.begin(), resting.end(), p.get()) != resting.end();
        const bool woken = p->link->hasNews() && !p->client->newsCanWait();
        if (rests && !woken && net.clock.now < dueAt[p.get()]) continue;
        p->client->poll();
        p->client->flush();
        if (!rests) continue;
        ++frames;
        const std::int64_t due = p->client->msUntilDue();
        dueAt[p.get()] = due < 0 ? INT64_MAX : net.clock.now + due;
      }
    }
  }

  Phones net;
  std::map<Phone*, std::int64_t> dueAt;
  int frames = 0;
  const RoomServiceConfig service;
  const RoomClientConfig client;
};

TEST_F(RestTest, OnTheMenuTheLinkHoldsOnASlowHeartbeatAndFewFrames) {
  Phone& ann = net.add("Ann");
  net.connect(ann);
  ASSERT_TRUE(ann.client->isConnected());
  const int sentBefore = ann.link->sentMessages();
  rest(60000, {&ann});
  EXPECT_TRUE(ann.client->isConnected()) << ann.client->lastCloseReason();
  EXPECT_FALSE(ann.events.has("disconnected ClientTimeout"));
  const int beats = ann.link->sentMessages() - sentBefore;
  EXPECT_NEAR(beats, 60000 / client.lobbyPingIntervalMs, 1) << "a heartbeat every lobby interval";
  EXPECT_LE(frames, beats + 1) << "a frame for each heartbeat, which reads the last one's answer";
  // Still good for a room.
  ASSERT_TRUE(ann.client->createRoom("12345", RoomOptions{5, true, true}));
  rest(1000, {&ann});
  EXPECT_TRUE(ann.events.has("created"));
}

TEST_F(RestTest, NewsCanWaitOnlyOnAQuietLinkOutOfARoom) {
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  EXPECT_FALSE(ann.client->newsCanWait()) << "not connected";
  ann.client->connect("loopback", ann.version, ann.nickname);
  EXPECT_FALSE(ann.client->newsCanWait()) << "the link is opening";
  net.frames();
  EXPECT_TRUE(ann.client->newsCanWait()) << "connected, on the menu";
  ASSERT_TRUE(ann.client->createRoom("12345", RoomOptions{5, true, true}));
  EXPECT_FALSE(ann.client->newsCanWait()) << "the room's answer is on its way";
  net.frames();
  EXPECT_FALSE(ann.client->newsCanWait()) << "in a room, the others' news is for now";
  ann.client->leaveRoom();
  EXPECT_FALSE(ann.client->newsCanWait()) << "the leave is not confirmed yet";
  net.frames();
  EXPECT_TRUE(ann.client->newsCanWait()) << "back on the menu";
  net.connect(bob);
  ASSERT_TRUE(bob.client->joinRoom("99999"));
  EXPECT_FALSE(bob.client->newsCanWait()) << "a join on its way";
  net.frames();
  EXPECT_FALSE(bob.client->inRoom());
  EXPECT_TRUE(bob.client->newsCanWait()) << "refused: the menu again";
}

TEST_F(RestTest, SeatedInARoomTheHeartbeatKeepsItsPaceWhileTheSeatIsAtRest) {
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  const int sentBefore = bob.link->sentMessages();
  rest(30000, {&bob});
  EXPECT_TRUE(bob.client->inRoom());
  EXPECT_NEAR(bob.link->sentMessages() - sentBefore, 30000 / client.pingIntervalMs, 2);
  ASSERT_NE(ann.client->player(2), nullptr);
  EXPECT_FALSE(ann.client->player(2)->isInactive) << "the service hears the resting seat";
  EXPECT_TRUE(ann.events.starting("left").empty());
}

TEST_F(RestTest, AQuietlyLostLinkIsNoticedOnTimeByAPhoneAtRest) {
  Phone& ann = net.add("Ann");
  net.connect(ann);
  rest(7000, {&ann});
  ann.link->setBlocked(true);  // nothing comes back, nothing says so
  const std::int64_t lostAt = net.clock.now;
  std::int64_t noticedAt = -1;
  for (int i = 0; i < 2000 && noticedAt < 0; ++i) {
    rest(kTickMs, {&ann});
    if (ann.events.has("disconnected ClientTimeout")) noticedAt = net.clock.now;
  }
  ASSERT_GE(noticedAt, 0) << "a lost link is noticed";
  // An answer that came before the loss is read a heartbeat late, and counts from then.
  EXPECT_LE(noticedAt - lostAt, client.timeoutMs + client.lobbyPingIntervalMs + 2 * kTickMs);
  EXPECT_GE(noticedAt - lostAt, client.timeoutMs - client.lobbyPingIntervalMs);
}

TEST_F(RestTest, ALinkThatStallsForLessThanTheTimeoutHoldsOnTheMenuAtRest) {
  Phone& ann = net.add("Ann");
  net.connect(ann);
  rest(6000, {&ann});
  ann.link->setStalled(true);  // the heartbeat and its answer wait on the way
  rest(client.timeoutMs - 1500, {&ann});
  ann.link->setStalled(false);
  rest(12000, {&ann});
  EXPECT_TRUE(ann.client->isConnected()) << ann.client->lastCloseReason();
  EXPECT_TRUE(ann.events.starting("disconnected").empty());
}

RoomClientConfig keepingSeats() {
  RoomClientConfig c;
  c.keepSeat = true;
  return c;
}

class SeatRestTest : public RestTest {
 protected:
  SeatRestTest() : RestTest(keepingSeats()) {}
};

TEST_F(SeatRestTest, ABrokenLinkComesBackToItsSeatWithoutAFrameInBetween) {
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  rest(2000, {&bob});
  bob.link->setRefusing(true);
  bob.link->breakLink();
  rest(3000, {&bob});  // the tries at once, after 0.5 s, 1 s: all refused
  EXPECT_GE(bob.events.reconnecting.size(), 3u);
  EXPECT_TRUE(bob.client->isReconnecting());
  bob.link->setRefusing(false);
  rest(5000, {&bob});  // the next try comes 2 s after the last
  EXPECT_TRUE(bob.client->inRoom());
  EXPECT_FALSE(bob.client->isReconnecting());
  EXPECT_EQ(bob.client->localSeat(), 2);
}

}  // namespace
