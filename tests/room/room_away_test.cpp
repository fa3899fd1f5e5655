// A phone that is away from a room match (a page in the background that runs no frames, a
// network that dropped): its seat stays and is marked, the table never waits on it for ever,
// and the master role moves at once to a phone that is here.
#include <gtest/gtest.h>

#include "room_rig.h"

namespace {

using matchtest::RoomRig;

constexpr double kTurn = room::MultiplayerTurnManager::kTurnSeconds;

// Runs until phone `i` holds the turn (the others press their puts meanwhile).
bool untilTurnOf(RoomRig& rig, int watcher, std::int32_t seatId, double maxSeconds) {
  return rig.playUntil([&] { return rig.turns(watcher).WhoseTurn == seatId; }, maxSeconds);
}

TEST(RoomAway, AnAwaySeatIsMarkedAndItsTurnsPassAfterTheTurnTimeUntilThreePutItOut) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  // Cem's page goes to the background: no frames, no heartbeat; the service notices.
  rig.phones.hold(2, true);
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.seat(0, 3001)->awayMark->activeSelf(); }, 20));
  for (int i : {0, 1}) {
    SCOPED_TRACE("phone " + std::to_string(i));
    ASSERT_NE(rig.seat(i, 3001), nullptr) << "the away seat stays";
    EXPECT_TRUE(rig.seat(i, 3001)->awayMark->activeSelf());
    EXPECT_FALSE(rig.seat(i, 2001)->awayMark->activeSelf());
  }

  for (int miss = 1; miss <= 3; ++miss) {
    SCOPED_TRACE("missed turn " + std::to_string(miss));
    ASSERT_TRUE(untilTurnOf(rig, 0, 3001, 60));
    rig.phones.run(kTurn - 1);
    EXPECT_EQ(rig.turns(0).WhoseTurn, 3001) << "its turn time is not up yet";
    EXPECT_EQ(rig.turns(1).WhoseTurn, 3001);
    rig.phones.run(1.5);
    for (int i : {0, 1}) {
      EXPECT_NE(rig.turns(i).WhoseTurn, 3001) << "passed on, phone " << i;
      EXPECT_EQ(rig.turns(i).awayMisses(3001), miss) << i;
      EXPECT_EQ(rig.seat(i, 3001)->isDead, miss == 3) << i;
    }
  }
  // Out: the others play on between them, and the away seat gets no turn.
  ASSERT_TRUE(rig.playUntil([&] { return rig.ended(0) && rig.ended(1); }, 900));
  EXPECT_EQ(rig.drops(), std::vector<std::string>{});
}

TEST(RoomAway, ASeatThatPutsAgainStartsItsMissedTurnsAfresh) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  ASSERT_TRUE(untilTurnOf(rig, 0, 2001, 10));
  rig.phones.hold(1, true);  // Bob is away through one whole turn
  rig.phones.run(kTurn + 1);
  EXPECT_EQ(rig.turns(0).awayMisses(2001), 1);
  rig.phones.hold(1, false);  // back (its connection dropped meanwhile: it rejoins)
  ASSERT_TRUE(rig.phones.runUntil([&] { return !rig.phones.client(0).player(2)->isInactive; }, 20));
  ASSERT_TRUE(untilTurnOf(rig, 0, 2001, 30));
  ASSERT_TRUE(rig.playUntil([&] { return rig.turns(0).WhoseTurn == 1001; }, 10)) << "Bob puts";
  EXPECT_EQ(rig.turns(0).awayMisses(2001), 0);
  EXPECT_FALSE(rig.seat(0, 2001)->isDead);
}

TEST(RoomAway, WhenTheMasterIsAwayAPhoneThatIsHereTakesTheRoleAtOnce) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.phones.hold(0, true);  // Ann, the master
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phones.client(1).isMasterClient(); }, 20))
      << "the role moves when the service notices, not at the end of the grace";
  // Ann held the first turn: the new master passes it once its time is up.
  EXPECT_EQ(rig.turns(1).WhoseTurn, 1001);
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.turns(1).WhoseTurn != 1001; }, kTurn + 2));
  EXPECT_EQ(rig.turns(1).awayMisses(1001), 1);
  EXPECT_EQ(rig.turns(2).awayMisses(1001), 1);
}

}  // namespace
