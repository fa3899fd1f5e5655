// The seeded players the room benches and the room match runner play with: how long each thinks
// before it puts, and a player who looks away for a while.
#include "headless/put_pressers.h"

#include <gtest/gtest.h>

#include "room_rig.h"

namespace {

using matchtest::RoomRig;

// The phone whose turn it is at the room table, or -1.
int turnPhone(RoomRig& rig) {
  for (int i = 0; i < rig.phones.count(); ++i)
    if (rig.turns(0).WhoseTurn == room::seatIdOfIndex(i)) return i;
  return -1;
}

// Frames of `players` (with `skip`) until the turn leaves phone `p`; the game seconds that took,
// or -1 when it had not within `maxSeconds`.
double secondsUntilTurnLeaves(RoomRig& rig, headless::PutPressers& players, int p, double maxSeconds,
                              const std::function<bool(int)>& skip = {}) {
  const double from = rig.phone(p).app().time();
  const bool left = rig.phones.runUntil([&] {
    players.press(rig.phones, skip);
    return turnPhone(rig) != p;
  }, maxSeconds);
  return left ? rig.phone(p).app().time() - from : -1;
}

TEST(PutPressers, EachPlayerPutsWithinItsThinkingTimeOfTheButtonShowing) {
  struct Case {
    std::uint32_t seed;
    float minSeconds, maxSeconds;
  } const cases[] = {{1, 0.3f, 1.5f}, {7, 0.5f, 0.9f}, {3, 2.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.minSeconds << " to " << c.maxSeconds << " s");
    RoomRig rig(3);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    headless::PutPressers players(3, c.seed, c.minSeconds, c.maxSeconds);
    for (int put = 0; put < 4; ++put) {
      const int p = turnPhone(rig);
      ASSERT_GE(p, 0);
      ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(p).shown("Put_Button"); }, 5));
      const double took = secondsUntilTurnLeaves(rig, players, p, c.maxSeconds + 2);
      // The turn moves on within a few frames of the press.
      EXPECT_GE(took, c.minSeconds - 0.05) << "put " << put;
      EXPECT_LE(took, c.maxSeconds + 0.25) << "put " << put;
    }
  }
}

TEST(PutPressers, APlayerWhoLooksAwayKeepsTheMomentItDrew) {
  struct Case {
    const char* what;
    int framesBeforeLookingAway;  // 0: it looks away before it has drawn a moment
    double awaySeconds;
    double atMostAfterReturn;  // seconds from coming back to the put
    double atLeastAfterReturn;
  } const cases[] = {
      {"away before drawing: it thinks afresh on return", 0, 3.0, 1.5 + 0.25, 0.3 - 0.05},
      {"away after drawing, past the moment: it puts on return", 1, 3.0, 0.25, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomRig rig(2);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    headless::PutPressers players(2, 5, 0.3f, 1.5f);
    const int p = turnPhone(rig);
    ASSERT_GE(p, 0);
    ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(p).shown("Put_Button"); }, 5));
    for (int f = 0; f < c.framesBeforeLookingAway; ++f) {
      players.press(rig.phones);
      rig.phones.frame();
    }
    ASSERT_EQ(turnPhone(rig), p);
    const auto away = [p](int i) { return i == p; };
    EXPECT_EQ(secondsUntilTurnLeaves(rig, players, p, c.awaySeconds, away), -1) << "no put while away";
    ASSERT_TRUE(rig.phone(p).shown("Put_Button"));
    const double took = secondsUntilTurnLeaves(rig, players, p, 5);
    EXPECT_GE(took, c.atLeastAfterReturn);
    EXPECT_LE(took, c.atMostAfterReturn);
  }
}

}  // namespace
