// Lost connections: causes, heartbeats, the grace period and reconnect-and-rejoin.
#include <gtest/gtest.h>

#include "phones.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;
using Lines = std::vector<std::string>;

// Ann (master, 1001) and Bob (2001, property player=P2) in room 12345.
class RejoinTest : public ::testing::Test {
 protected:
  // The references must stay valid while more phones are added, both here for Bob and later when a
  // test adds Cem.
  RejoinTest() : ann(net.add("Ann")), bob(net.add("Bob")) {
    net.room("12345", {&ann, &bob});
    // Object ids are the owner's seat times 1000 plus a running count, so Ann in seat 1 gets 1001
    // and Bob in seat 2 gets 2001.
    ann.client->instantiate("Player", 0, 0, 0);
    bob.client->instantiate("Player", 0, 0, 0);
    bob.client->setLocalProperty("player", std::string("P2"));
    // Everything from the setup has to be delivered before the lists are cleared, or late lines
    // would turn up in the exact comparisons of the tests.
    net.frames();
    ann.events.clear();
    bob.events.clear();
  }
  // The link must be open again before reconnecting, or the frames below could not carry the
  // rejoin. A failed ASSERT here leaves this helper but not the calling test, which goes on to its
  // own checks.
  void rejoinBob() {
    bob.link->setBlocked(false);
    ASSERT_TRUE(bob.client->reconnectAndRejoin());
    net.frames();
  }
  // Has to be declared before ann and bob: members are initialized in declaration order, and both
  // references come from net.add.
  Phones net;
  Phone& ann;
  Phone& bob;
  const RoomServiceConfig config;
  const RoomClientConfig clientConfig;
};

TEST_F(RejoinTest, AQuietLinkTimesOutOnThePhoneAndTheSeatWaits) {
  bob.link->setBlocked(true);
  // This relies on the client's timeout being shorter than the service's by more than 500 ms, so
  // that Bob has given up while Ann still sees him as active.
  net.advance(clientConfig.timeoutMs + 500);
  EXPECT_EQ(bob.events.lines, (Lines{"disconnected ClientTimeout"}));
  EXPECT_FALSE(bob.client->isConnected());
  EXPECT_FALSE(bob.client->inRoom());
  EXPECT_NE(bob.client->findObject(1001), nullptr) << "the room stays known for the rejoin";
  EXPECT_FALSE(ann.client->player(2)->isInactive) << "the service has not given up yet";

  // Together with the first advance the silence now lasts idleTimeoutMs + 1000, as the client's
  // timeout cancels out. The service marks the seat inactive, which changes the flag on Ann's side
  // without raising an event.
  net.advance(config.idleTimeoutMs - clientConfig.timeoutMs + 500);
  ASSERT_NE(ann.client->player(2), nullptr);
  EXPECT_TRUE(ann.client->player(2)->isInactive);
  EXPECT_TRUE(ann.events.lines.empty()) << "no departure within the grace period";

  rejoinBob();
  // The objects Bob still knew are not announced again, so "joined" is the last line.
  EXPECT_EQ(bob.events.lines, (Lines{"disconnected ClientTimeout", "connected", "joined"}));
  EXPECT_TRUE(bob.client->inRoom());
  EXPECT_EQ(bob.client->localSeat(), 2);
  EXPECT_EQ(bob.client->localPlayer()->nickname, "Bob");
  EXPECT_EQ(bob.client->localPlayer()->properties.at("player"), NetValue(std::string("P2")));
  EXPECT_TRUE(bob.client->isMine(2001));
  EXPECT_EQ(bob.client->instantiate("Token", 0, 0, 0), 2002) << "ids go on where they were";
  EXPECT_FALSE(ann.client->player(2)->isInactive);
  EXPECT_TRUE(ann.events.lines.empty());
  bob.client->rpc(2001, "CardCounter", {std::int32_t{12}}, RpcTarget::all());
  net.frames();
  EXPECT_EQ(ann.events.lines, (Lines{"object+ 2002 Token by 2", "rpc 2001 CardCounter[12] from 2"}));
}

TEST_F(RejoinTest, ARejoinBeforeTheServiceNoticedTakesOverTheOldConnection) {
  bob.link->setBlocked(true);
  net.advance(clientConfig.timeoutMs + 500);  // Bob gave up; the service still holds his old link
  rejoinBob();
  EXPECT_TRUE(bob.client->inRoom());
  EXPECT_EQ(bob.client->localSeat(), 2);
  // By now the old link would have run into the service's idle timeout. Its end must not touch the
  // seat, which already belongs to the new connection.
  net.advance(config.idleTimeoutMs + 1000);
  EXPECT_TRUE(ann.events.lines.empty()) << "the replaced link's end is no departure";
  EXPECT_FALSE(ann.client->player(2)->isInactive);
  EXPECT_TRUE(bob.client->isConnected());
}

TEST_F(RejoinTest, AfterTheGracePeriodTheSeatIsGone) {
  bob.link->setBlocked(true);
  // The grace period starts when the service gives up on the link, not when the silence begins, so
  // both times have to be added up.
  net.advance(config.idleTimeoutMs + config.graceMs + 1000);
  EXPECT_EQ(ann.events.lines, (Lines{"object- 2001", "playerLeft 2 Bob"}));
  EXPECT_EQ(ann.client->playerCount(), 1);
  rejoinBob();
  // Connecting works and the rejoin alone is refused. The client then lets go of the room it had
  // kept, removing the objects it knew before it reports the failure.
  EXPECT_EQ(bob.events.lines, (Lines{"disconnected ClientTimeout", "connected", "object- 1001", "object- 2001",
                                     "joinFailed 5 The room cannot be rejoined"}));
  EXPECT_FALSE(bob.client->inRoom());
  EXPECT_FALSE(bob.client->reconnectAndRejoin()) << "connected already, and nothing left to rejoin";
}

TEST_F(RejoinTest, AClosedRoomKeepsAnAwaySeatForTheMatchGraceAndAnOpenOneForTheLobbys) {
  ann.client->setRoomFlags(false, false);  // the match starts
  net.frames();
  bob.link->setBlocked(true);
  net.advance(config.idleTimeoutMs + config.graceMs + 1000);
  EXPECT_TRUE(ann.events.starting("playerLeft").empty()) << "a match waits longer than the lobby";
  ASSERT_NE(ann.client->player(2), nullptr);
  EXPECT_TRUE(ann.client->player(2)->isInactive);
  // The total silence becomes idleTimeoutMs + matchGraceMs + 1000, just past the longer grace that
  // a closed room gets.
  net.advance(config.matchGraceMs - config.graceMs);
  EXPECT_EQ(ann.events.starting("playerLeft"), (Lines{"playerLeft 2 Bob"}));

  // Open again (back in the waiting room): the lobby's grace holds again.
  ann.client->setRoomFlags(true, true);
  net.frames();
  Phone& cem = net.add("Cem");
  net.connect(cem);
  cem.client->joinRoom("12345");
  net.frames();
  ASSERT_TRUE(cem.client->inRoom());
  cem.link->setBlocked(true);
  net.advance(config.idleTimeoutMs + config.graceMs + 1000);
  // Cem had taken the seat Bob lost, hence the second "playerLeft 2". Bob's line is still there
  // because the list was not cleared in between.
  EXPECT_EQ(ann.events.starting("playerLeft"), (Lines{"playerLeft 2 Bob", "playerLeft 2 Cem"}));
}

TEST_F(RejoinTest, AnAwayMasterHandsOverAndComesBackAsAPlayer) {
  ann.link->setBlocked(true);
  // Ann's seat is still within its grace period, so Bob sees a new master but no departure.
  net.advance(config.idleTimeoutMs + 500);
  EXPECT_EQ(bob.events.lines, (Lines{"master 2"}));
  EXPECT_TRUE(bob.client->isMasterClient());
  ann.link->setBlocked(false);
  ASSERT_TRUE(ann.client->reconnectAndRejoin());
  net.frames();
  // Coming back does not restore the role: Ann keeps seat 1 and is told after "joined" that seat 2
  // is master.
  EXPECT_EQ(ann.events.lines, (Lines{"disconnected ClientTimeout", "connected", "joined", "master 2"}));
  EXPECT_FALSE(ann.client->isMasterClient());
  EXPECT_EQ(ann.client->masterSeat(), 2);
}

TEST_F(RejoinTest, ABrokenLinkIsANetworkFailureAndCanBeRejoinedAtOnce) {
  // Unlike a blocked link, a broken one is noticed by both sides without any timeout, so frames
  // are enough and no clock is advanced. Nothing needs unblocking either, which is why rejoinBob
  // is not used.
  bob.link->breakLink();
  net.frames();
  EXPECT_EQ(bob.events.lines, (Lines{"disconnected NetworkFailure"}));
  EXPECT_TRUE(ann.client->player(2)->isInactive);
  ASSERT_TRUE(bob.client->reconnectAndRejoin());
  net.frames();
  EXPECT_TRUE(bob.client->inRoom());
  EXPECT_FALSE(ann.client->player(2)->isInactive);
}

TEST_F(RejoinTest, ChangesMadeWhileAwayAreReportedOnReturn) {
  bob.link->setBlocked(true);
  net.advance(clientConfig.timeoutMs + 500);
  ann.client->setLocalProperty("player", std::string("P1"));
  ann.client->instantiate("Token", 0, 0, 0);
  net.frames();
  rejoinBob();
  // What changed meanwhile arrives after "joined" as ordinary events. Objects 1001 and 2001 and
  // Bob's own property were known before and are not repeated.
  EXPECT_EQ(bob.events.lines, (Lines{"disconnected ClientTimeout", "connected", "joined", "prop 1 player='P1'",
                                     "object+ 1002 Token by 1"}));
}

TEST_F(RejoinTest, AGuessedTokenIsRefused) {
  nettest::RawPeer thief(net.server);
  // The raw peer sends the wire messages itself, so it can offer a token the service never gave
  // it. Knowing the room name and the nickname is not enough to take over Bob's seat.
  thief.send({wire::Hello{"1.0", "Bob"}, wire::RejoinRoom{"12345", wire::RejoinToken{}}});
  thief.poll();
  // The refusal is the second message, so the size must be asserted before indexing.
  ASSERT_EQ(thief.received.size(), 2u);
  EXPECT_EQ(std::get<wire::JoinFailed>(thief.received[1]).code, static_cast<int>(JoinFailure::RejoinRefused));
}

TEST_F(RejoinTest, DisconnectingOnPurposeLeavesTheRoomForGood) {
  bob.client->disconnect();
  // The client raises all of this inside disconnect, before any frame runs.
  EXPECT_EQ(bob.events.lines, (Lines{"object- 1001", "object- 2001", "left", "disconnected ClientDisconnect"}));
  net.frames();
  // Ann sees the departure without the clock moving, so a deliberate disconnect skips the grace
  // period.
  EXPECT_EQ(ann.events.lines, (Lines{"object- 2001", "playerLeft 2 Bob"}));
  EXPECT_FALSE(bob.client->reconnectAndRejoin());
}

TEST_F(RejoinTest, HeartbeatsKeepAnIdleConnectionAlive) {
  // Three idle timeouts pass with no game traffic, which is also longer than the client's own
  // timeout, so both sides must keep hearing from each other.
  net.advance(config.idleTimeoutMs * 3);
  EXPECT_TRUE(ann.events.lines.empty());
  EXPECT_TRUE(bob.events.lines.empty());
  EXPECT_TRUE(bob.client->inRoom());
}

}  // namespace
