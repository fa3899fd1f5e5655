// A seated phone that loses its link and comes back: it keeps trying with backoff, the service
// keeps what it would have sent, and both sides send again exactly what the other missed.
#include <gtest/gtest.h>

#include <map>

#include "phones.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;
using Lines = std::vector<std::string>;

constexpr std::int64_t kFrameMs = 50;
constexpr std::int64_t kCallEveryMs = 250;

RoomClientConfig seated() {
  RoomClientConfig c;
  c.keepSeat = true;
  return c;
}

// Ann (master), Bob and Cem at a closed table (a match), each with a seat object, each sending
// a numbered call every quarter second, Bob's whether or not his link works.
class ResumeTest : public ::testing::Test {
 protected:
  explicit ResumeTest(RoomServiceConfig config = {}) : net(config, seated()) {
    ann = &net.add("Ann");
    bob = &net.add("Bob");
    cem = &net.add("Cem");
    net.room("12345", {ann, bob, cem});
    for (Phone* p : all()) p->client->instantiate("Player", 0, 0, 0);
    ann->client->setRoomFlags(false, false);
    net.frames();
    for (Phone* p : all()) p->events.clear();
  }
  std::vector<Phone*> all() { return {ann, bob, cem}; }

  // Frames of 50 ms for `ms`, with a call from every seated phone every 250 ms.
  void play(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += kFrameMs) {
      net.clock.now += kFrameMs;
      net.server.tick();
      if (net.clock.now % kCallEveryMs == 0) {
        for (Phone* p : all()) {
          if (p->client->inRoom()) p->client->rpc(1000 * p->client->localSeat() + 1, "Count", {std::int32_t{next[p]++}}, RpcTarget::all());
        }
      }
      net.frames(1);
    }
  }
  // The calls `listener` heard on seat object `objectId`, in order.
  static std::vector<int> heard(const Phone& listener, int objectId) {
    std::vector<int> out;
    const std::string prefix = "rpc " + std::to_string(objectId) + " Count[";
    for (const auto& line : listener.events.starting(prefix)) out.push_back(std::stoi(line.substr(prefix.size())));
    return out;
  }
  std::vector<int> sentBy(Phone* p) {
    std::vector<int> out;
    for (int i = 0; i < next[p]; ++i) out.push_back(i);
    return out;
  }
  // Every phone heard every phone's calls, each once, in the order sent.
  void expectEveryoneHeardEverything() {
    net.frames();
    for (Phone* sender : all()) {
      const int object = 1000 * sender->client->localSeat() + 1;
      for (Phone* listener : all()) {
        EXPECT_EQ(heard(*listener, object), sentBy(sender)) << listener->nickname << " hearing " << sender->nickname;
      }
    }
  }

  Phones net;
  Phone* ann;
  Phone* bob;
  Phone* cem;
  std::map<Phone*, int> next;
  const RoomServiceConfig config;
  const RoomClientConfig clientConfig = seated();
};

// Each cut length in a fresh room.
class CutTest : public ResumeTest, public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(CutTest, EndsWithExactlyWhatTheOthersSaw) {
  play(2000);
  bob->link->setBlocked(true);  // everything written meanwhile goes into the void, both ways
  play(GetParam());
  bob->link->setBlocked(false);
  if (bob->client->isConnected()) bob->link->loseQuietly();  // the dead connection's end shows
  // Within an attempt's time-out and a backoff step the phone is back.
  play(clientConfig.attemptTimeoutMs + 5000 + 1000);
  EXPECT_TRUE(bob->client->inRoom());
  EXPECT_FALSE(bob->client->isReconnecting());
  EXPECT_FALSE(bob->events.reconnecting.empty());
  EXPECT_TRUE(bob->events.starting("disconnected").empty()) << "the seat never went";
  EXPECT_EQ(bob->events.starting("joined").size(), 1u) << "back in the seat is a rejoin";
  for (Phone* p : {ann, cem}) EXPECT_TRUE(p->events.starting("playerLeft").empty()) << p->nickname;
  EXPECT_FALSE(ann->client->player(2)->isInactive);
  expectEveryoneHeardEverything();
  // Away for the others only once the service noticed; before that the new link just took over.
  const Lines seen = GetParam() > config.idleTimeoutMs ? Lines{"2 away", "2 back"} : Lines{};
  EXPECT_EQ(ann->events.activity, seen);
}

// 5 s: the phone's network tells it the link died; 11 s: the phone times the link out while the
// service still writes into it; 30 s and 110 s: both sides time it out, well into the grace.
INSTANTIATE_TEST_SUITE_P(Cuts, CutTest, ::testing::Values(5000, 11000, 30000, 110000));

TEST_F(ResumeTest, ACutLongerThanTheMatchGraceLosesTheSeat) {
  play(2000);
  bob->link->setBlocked(true);
  play(config.idleTimeoutMs + config.matchGraceMs + 2000);
  EXPECT_EQ(ann->events.starting("playerLeft"), (Lines{"playerLeft 2 Bob"}));
  EXPECT_EQ(bob->events.starting("disconnected"), (Lines{"disconnected ClientTimeout"}));
  EXPECT_FALSE(bob->client->inRoom());
  EXPECT_FALSE(bob->client->isReconnecting());
  EXPECT_EQ(bob->client->rejoinToken(), "");
  EXPECT_EQ(bob->events.tokens.back(), " ") << "the listeners hear the seat's token is gone";
  // The others play on.
  bob->link->setBlocked(false);
  const int before = static_cast<int>(heard(*cem, 1001).size());
  play(1000);
  EXPECT_GT(static_cast<int>(heard(*cem, 1001).size()), before);
}

TEST_F(ResumeTest, InTheWaitingRoomThePhoneGivesUpAfterTheLobbysGrace) {
  ann->client->setRoomFlags(true, true);  // back in the waiting room
  net.frames();
  bob->link->setBlocked(true);
  net.advance(clientConfig.timeoutMs + clientConfig.lobbyRejoinForMs - 1000);
  EXPECT_TRUE(bob->client->isReconnecting());
  net.advance(2000);
  EXPECT_EQ(bob->events.starting("disconnected"), (Lines{"disconnected ClientTimeout"}));
  EXPECT_FALSE(bob->client->inRoom());
}

TEST_F(ResumeTest, ARejoinRefusedWhenTheLinkIsBackLosesTheSeat) {
  // The service gave the seat up while the phone kept its own clock longer (a phone asleep).
  Phones lax(RoomServiceConfig{}, [] {
    RoomClientConfig c = seated();
    c.rejoinForMs = 600000;
    return c;
  }());
  Phone& host = lax.add("Ann");
  Phone& guest = lax.add("Bob");
  lax.room("12345", {&host, &guest});
  host.client->setRoomFlags(false, false);
  lax.frames();
  guest.link->setBlocked(true);
  lax.advance(config.idleTimeoutMs + config.matchGraceMs + 1000);
  EXPECT_TRUE(guest.client->isReconnecting());
  guest.link->setBlocked(false);
  lax.advance(clientConfig.attemptTimeoutMs + 6000);
  EXPECT_EQ(guest.events.starting("disconnected"), (Lines{"disconnected ClientTimeout"}));
  EXPECT_FALSE(guest.client->inRoom());
  EXPECT_FALSE(guest.client->isConnected()) << "the room ends with its link";
  EXPECT_EQ(guest.client->findObject(1001), nullptr);
}

class SmallRingTest : public ResumeTest {
 protected:
  static RoomServiceConfig smallRing() {
    RoomServiceConfig c;
    c.replayRecords = 100;
    return c;
  }
  SmallRingTest() : ResumeTest(smallRing()) {}
};

TEST_F(SmallRingTest, AnAbsenceLongerThanTheRingHoldsLosesTheSeat) {
  play(2000);
  bob->link->setBlocked(true);
  // Ann and Cem send 8 calls a second: 100 records last about 12 s once the service has noticed.
  play(config.idleTimeoutMs + 20000);
  EXPECT_EQ(ann->events.starting("playerLeft"), (Lines{"playerLeft 2 Bob"}));
  bob->link->setBlocked(false);
  play(clientConfig.attemptTimeoutMs + 6000);
  EXPECT_EQ(bob->events.starting("disconnected"), (Lines{"disconnected ClientTimeout"}));
  EXPECT_FALSE(bob->client->inRoom());
}

TEST_F(ResumeTest, AttemptsBackOffFromAtOnceToEveryFiveSeconds) {
  struct Clocked : platform::RoomListener {
    nettest::ManualClock* clock;
    std::vector<std::int64_t> at;
    void onReconnecting(int) override { at.push_back(clock->now); }
  } attempts;
  attempts.clock = &net.clock;
  bob->client->addListener(&attempts);
  bob->link->setRefusing(true);
  bob->link->breakLink();
  const std::int64_t lostAt = net.clock.now;
  net.advance(20000, 10);
  // Each step counts from the frame (10 ms here) in which the last try was seen to fail.
  ASSERT_GE(attempts.at.size(), 7u);
  EXPECT_LE(attempts.at[0] - lostAt, 10) << "the first try at once";
  const std::vector<std::int64_t> steps = {500, 1000, 2000, 4000, 5000, 5000};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::int64_t gap = attempts.at[i + 1] - attempts.at[i];
    EXPECT_GE(gap, steps[i]) << "step " << i;
    EXPECT_LE(gap, steps[i] + 10) << "step " << i;
  }
  EXPECT_EQ(bob->events.reconnecting, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(bob->events.starting("disconnected").empty());
  bob->link->setRefusing(false);
  net.advance(6000, 10);
  EXPECT_TRUE(bob->client->inRoom());
  EXPECT_FALSE(bob->client->isReconnecting());
  EXPECT_EQ(bob->events.starting("joined"), (Lines{"joined"}));
  bob->client->removeListener(&attempts);
}

TEST_F(ResumeTest, LeavingWhileOnTheWayBackEndsTheAttempts) {
  bob->link->setRefusing(true);
  bob->link->breakLink();
  net.advance(2000, 10);
  ASSERT_TRUE(bob->client->isReconnecting());
  EXPECT_FALSE(bob->client->connect("loopback", "1.0", "Bob")) << "the seat is left first";
  EXPECT_TRUE(bob->client->leaveRoom());
  const std::size_t attempts = bob->events.reconnecting.size();
  net.advance(20000);
  EXPECT_EQ(bob->events.reconnecting.size(), attempts);
  EXPECT_FALSE(bob->client->inRoom());
  EXPECT_FALSE(bob->client->isReconnecting());
  EXPECT_EQ(bob->events.starting("left"), (Lines{"left"}));
  EXPECT_TRUE(bob->events.starting("disconnected").empty()) << "left on purpose";
  bob->link->setRefusing(false);
  ASSERT_TRUE(bob->client->connect("loopback", "1.0", "Bob"));
  net.frames();
  EXPECT_TRUE(bob->client->isConnected());
}

TEST_F(ResumeTest, WhatThePhoneDoesWhileAwayReachesTheOthersOnceBack) {
  bob->link->setBlocked(true);
  play(12000);  // Bob's link timed out on his side: he is on his way back
  ASSERT_TRUE(bob->client->isReconnecting());
  EXPECT_TRUE(bob->client->inRoom()) << "still seated";
  EXPECT_EQ(bob->client->instantiate("Token", 0, 0, 0), 2002);
  EXPECT_TRUE(bob->client->setLocalProperty("player", std::string("P2")));
  bob->link->setBlocked(false);
  play(clientConfig.attemptTimeoutMs + 6000);
  ASSERT_FALSE(bob->client->isReconnecting());
  expectEveryoneHeardEverything();
  for (Phone* p : {ann, cem}) {
    EXPECT_TRUE(p->events.has("object+ 2002 Token by 2")) << p->nickname;
    EXPECT_TRUE(p->events.has("prop 2 player='P2'")) << p->nickname;
  }
}

TEST_F(ResumeTest, WhatAPresentPhoneHoldsIsNotKeptForIt) {
  // Each heartbeat tells the service how far the phone has got: its ring keeps about a second.
  const std::string key = RoomService::roomKey("1.0", "12345");
  play(30000);
  const std::size_t present = net.server.service().seatFootprint(key, 2);
  EXPECT_LT(present, 3000u) << "240 records came in 30 s";
  // Away, it keeps everything since.
  bob->link->setBlocked(true);
  play(config.idleTimeoutMs + 30000);
  EXPECT_GT(net.server.service().seatFootprint(key, 2), present + 240 * 20);
  bob->link->setBlocked(false);
  play(clientConfig.attemptTimeoutMs + 6000);
  expectEveryoneHeardEverything();
}

// ---- two screens, one seat

TEST_F(ResumeTest, ASecondScreenCannotTakeASeatThatIsLiveElsewhere) {
  Phone& tab = net.add("Bob");
  net.connect(tab);
  ASSERT_TRUE(tab.client->rejoinRoom("12345", bob->client->rejoinToken()));
  play(1000);
  EXPECT_EQ(tab.events.starting("joinFailed"), (Lines{"joinFailed 9 This seat is being played on another screen"}));
  EXPECT_FALSE(tab.client->inRoom());
  EXPECT_TRUE(bob->client->inRoom());
  EXPECT_TRUE(bob->client->isConnected());
  // Refused as many times as it likes, it spends no failed attempts: the token was right.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(tab.client->rejoinRoom("12345", bob->client->rejoinToken()));
    play(500);
  }
  EXPECT_EQ(tab.events.starting("joinFailed 9").size(), 11u);
  EXPECT_TRUE(tab.events.starting("joinFailed 6").empty());
  EXPECT_TRUE(ann->events.starting("playerLeft").empty());
  EXPECT_TRUE(ann->events.activity.empty());
}

TEST_F(ResumeTest, ThePhoneBackFromASilentStallGetsInOnARetry) {
  play(2000);
  // Bob's network drops him; the service still holds his old connection, heard from just now.
  bob->link->loseQuietly();
  play(clientConfig.attemptTimeoutMs + 6000);
  EXPECT_TRUE(bob->client->inRoom());
  EXPECT_FALSE(bob->client->isReconnecting());
  EXPECT_GE(bob->events.reconnecting.size(), 2u) << "the first tries found the seat still live";
  EXPECT_TRUE(ann->events.starting("playerLeft").empty());
  expectEveryoneHeardEverything();
}

// ---- a seat taken back from what a page kept

TEST_F(ResumeTest, AFreshClientTakesTheSeatBackFromTheRoomNameAndToken) {
  play(1000);
  const std::string token = bob->client->rejoinToken();
  ASSERT_EQ(token.size(), 32u);
  EXPECT_EQ(bob->events.tokens, Lines{}) << "no change since the fixture cleared the log";
  // The page reloads: its old client goes without a word, a new one starts.
  bob->link->loseQuietly();
  bob->client->leaveRoom();
  Phone& page = net.add("Bob");
  net.connect(page);
  play(config.seatLiveMs + 100);
  ASSERT_TRUE(page.client->rejoinRoom("12345", token));
  play(500);
  ASSERT_TRUE(page.client->inRoom());
  EXPECT_EQ(page.client->localSeat(), 2);
  EXPECT_TRUE(page.client->isMine(2001));
  EXPECT_NE(page.client->findObject(1001), nullptr) << "the room as a snapshot";
  EXPECT_NE(page.client->rejoinToken(), token) << "a new token at every rejoin";
  ASSERT_EQ(page.events.tokens.size(), 1u);
  EXPECT_EQ(page.events.tokens[0], "12345 " + page.client->rejoinToken());
  // Its calls reach the others once each, numbered on from what the service had.
  const std::size_t before = heard(*ann, 2001).size();
  page.client->rpc(2001, "Count", {std::int32_t{777}}, RpcTarget::all());
  play(500);
  EXPECT_EQ(heard(*ann, 2001).size(), before + 1);
  EXPECT_EQ(heard(*ann, 2001).back(), 777);
}

TEST_F(ResumeTest, AStaleForgedOrMalformedTokenIsRefusedWithAClearMessage) {
  const std::string token = bob->client->rejoinToken();
  Phone& page = net.add("Bob");
  net.connect(page);
  struct Case {
    std::string token;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {std::string(32, '0'), "joinFailed 5 The room cannot be rejoined"},
      {"not a token", "joinFailed 7 The request is not valid"},
      {token.substr(0, 31) + "g", "joinFailed 7 The request is not valid"},
  };
  for (const Case& c : cases) {
    page.events.clear();
    page.client->rejoinRoom("12345", c.token);
    play(200);
    EXPECT_EQ(page.events.starting("joinFailed"), Lines{c.failure}) << c.token;
    EXPECT_FALSE(page.client->inRoom());
  }
  // Stale: Bob rejoined since, so the token he had before no longer opens the seat.
  bob->link->breakLink();
  play(1000);
  ASSERT_TRUE(bob->client->inRoom());
  ASSERT_NE(bob->client->rejoinToken(), token);
  page.events.clear();
  page.client->rejoinRoom("12345", token);
  play(200);
  EXPECT_EQ(page.events.starting("joinFailed"), (Lines{"joinFailed 5 The room cannot be rejoined"}));
}

// ---- another match in the same room

TEST_F(ResumeTest, ARoomBackInTheWaitingRoomTakesJoinsAndTheMatchSceneStaysBehind) {
  for (Phone* p : all()) p->client->setAutomaticallySyncScene(true);
  ann->client->loadLevel("OnlineBaby");
  net.frames();
  for (Phone* p : all()) p->client->setMessageQueueRunning(true);
  ASSERT_EQ(bob->events.starting("scene"), (Lines{"scene OnlineBaby"}));
  // The match is over: the master takes the room back to its waiting room.
  EXPECT_FALSE(bob->client->returnRoomToWaiting()) << "the master's to do";
  EXPECT_TRUE(ann->client->returnRoomToWaiting());
  EXPECT_TRUE(ann->client->setRoomFlags(true, true));
  net.frames();
  EXPECT_EQ(bob->client->room()->sceneName, "");
  EXPECT_EQ(bob->events.starting("scene"), (Lines{"scene OnlineBaby"})) << "no scene to load";
  Phone& dan = net.add("Dan");
  net.connect(dan);
  dan.client->setAutomaticallySyncScene(true);
  ASSERT_TRUE(dan.client->joinRoom("12345"));
  net.frames();
  ASSERT_TRUE(dan.client->inRoom());
  EXPECT_TRUE(dan.events.starting("scene").empty()) << "a joiner waits with the others";
  // The open room's grace is the lobby's again.
  cem->link->setBlocked(true);
  net.advance(config.idleTimeoutMs + config.graceMs + 1000);
  EXPECT_EQ(ann->events.starting("playerLeft"), (Lines{"playerLeft 3 Cem"}));
  // The next match: closed again, and everyone follows the master.
  ann->client->setRoomFlags(false, false);
  ann->client->loadLevel("OnlineBaby");
  net.frames();
  EXPECT_EQ(dan.events.starting("scene"), (Lines{"scene OnlineBaby"}));
  EXPECT_EQ(bob->events.starting("scene"), (Lines{"scene OnlineBaby", "scene OnlineBaby"}));
}

}  // namespace
