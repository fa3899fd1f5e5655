/*
 * Lets the turn countdown run out and checks what follows. A time-out puts a card for the player;
 * the second shows a warning and the third stops the match with a frozen clock. Inactive keeps the
 * count of time-outs, and the helper waits for it to rise. Tests replace the hands where a
 * particular card or an early end matters.
 */
#include "table_rig.h"

namespace tabletest {
namespace {

// Lets the countdown run out `count` more times without pressing anything.
bool idleUntilTimeouts(Rig& r, int count, double seconds = 90) {
  // The target is relative, so calls can follow one another. The stop sets Inactive back to zero,
  // so the target would be missed there; the panel ends the wait instead.
  const int target = r.timer().Inactive + count;
  return r.d.runUntil([&] { return r.timer().Inactive >= target || r.d.shown("GameOverThings"); }, seconds);
}

TEST(Countdown, TheLabelCountsWholeSecondsDownFromTwenty) {
  Rig r(2);
  EXPECT_EQ(r.d.text("Countdown"), "00:20");
  ASSERT_TRUE(r.d.runUntil([&] { return r.gm().GAMESTARTED; }, 3));
  const double dealt = r.app().time();
  r.d.run(5);
  EXPECT_EQ(r.d.text("Countdown"), "00:15");
  while (r.app().time() + 1e-6 < dealt + 10.6) r.d.frame();
  // 20 minus 10.6 leaves 9.4, and the label drops the fraction.
  EXPECT_EQ(r.d.text("Countdown"), "00:09");
  std::string last;
  ASSERT_TRUE(r.d.runUntil(
      [&] {
        // Returning before the label is read keeps the text of the previous frame, the last one
        // before the time-out.
        if (r.timer().Inactive == 1) return true;
        last = r.d.text("Countdown");
        return false;
      },
      12));
  EXPECT_EQ(last, "00:01") << "just before the time-out";
  EXPECT_NEAR(r.app().time() - dealt, 19.0, kDt + 1e-6) << "no card landed for 19 seconds";
}

TEST(Countdown, ATimeOutPutsThePlayersCardAndSetsTheCountdownBack) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  ASSERT_TRUE(idleUntilTimeouts(r, 1));
  EXPECT_EQ(r.shots("timesup"), 1);
  EXPECT_FALSE(r.d.shown("Put_Button"));
  EXPECT_FALSE(r.d.shown("WarningThings"));
  // The put card needs this time to land; the exact comparison below also shows that AI1's card
  // has not landed yet.
  r.d.run(0.5);
  ASSERT_EQ(r.pile().CardsNames, std::vector<std::string>{"Player"});
  EXPECT_EQ(r.pile().CardsTags, std::vector<std::string>{"Q"});
  EXPECT_EQ(r.counters().PlayerCardsinteger, 2);
}

TEST(Countdown, ThePlayerWhoPutsInTimeNeverTimesOut) {
  Rig r(3);
  r.untilDealt();
  // The result is ignored on purpose: a time-out, the end of the match or 120 seconds may end the
  // loop, and the checks below decide.
  r.playUntil([&] { return r.timer().Inactive > 0 || !r.counters().i; }, 120);
  EXPECT_EQ(r.timer().Inactive, 0);
  EXPECT_EQ(r.shots("timesup"), 0);
}

TEST(Countdown, TheSecondTimeOutWarnsAndTheThirdStopsTheMatch) {
  Rig r(2);
  r.untilDealt();
  ASSERT_TRUE(idleUntilTimeouts(r, 2));
  EXPECT_TRUE(r.d.shown("WarningThings"));
  ASSERT_TRUE(idleUntilTimeouts(r, 1));
  EXPECT_TRUE(r.d.shown("GameOverThings"));
  EXPECT_FALSE(r.d.shown("WarningThings"));
  EXPECT_EQ(r.app().timeScale(), 0);
  EXPECT_EQ(r.timer().Inactive, 0);
  EXPECT_EQ(r.shots("gameover"), 1);
  // The clock stands still, so a minute of frames must not bring another time-out.
  r.d.run(60);
  EXPECT_EQ(r.shots("gameover"), 1);
  EXPECT_TRUE(r.counters().i) << "a stop is no end of the match: nothing is paid";
}

TEST(Countdown, ClosingTheWarningOnlyHidesItTheNextTimeOutStillStops) {
  Rig r(2);
  r.untilDealt();
  ASSERT_TRUE(idleUntilTimeouts(r, 2));
  const int taps = r.shots("tap");
  ASSERT_TRUE(r.d.press("Warning_OK"));
  r.d.frame();
  EXPECT_FALSE(r.d.shown("WarningThings"));
  EXPECT_EQ(r.timer().Inactive, 65);
  EXPECT_EQ(r.shots("tap"), taps + 1);
  ASSERT_TRUE(idleUntilTimeouts(r, 1));
  EXPECT_TRUE(r.d.shown("GameOverThings"));
}

TEST(Countdown, ClosingAWarningThatIsNotShownDoesNothing) {
  Rig r(2);
  r.untilDealt();
  // The method is called directly, since a hidden warning offers no button to press.
  r.buttons().CloseWarning();
  EXPECT_EQ(r.timer().Inactive, 0);
  EXPECT_EQ(r.shots("tap"), 0);
}

TEST(Countdown, EarlierTimeOutsCountTimeOutTenTurnsThenTwoMoreStop) {
  Rig r(2, 0, 21);
  r.untilDealt();
  ASSERT_TRUE(idleUntilTimeouts(r, 1));
  const std::int32_t putsBefore = r.buttons().CardNo;
  r.playUntil([&] { return r.buttons().CardNo >= putsBefore + 11 || !r.counters().i; }, 120);
  ASSERT_TRUE(r.counters().i) << "pick a seed whose match lasts";
  // Puts made in time do not clear the count, so the next time-out is already the second.
  EXPECT_EQ(r.timer().Inactive, 1);
  ASSERT_TRUE(idleUntilTimeouts(r, 1));
  EXPECT_TRUE(r.d.shown("WarningThings"));
  ASSERT_TRUE(idleUntilTimeouts(r, 1));
  EXPECT_TRUE(r.d.shown("GameOverThings"));
}

TEST(Countdown, AfterAWinTheCountdownGoesOnPuttingForThePlayer) {
  Rig r(2);
  r.untilDealt();
  // AI1's single card ends the match at once, while the player keeps three cards for the later
  // time-outs to put.
  r.hand(0, {"K", "Q", "J", "10"});
  r.hand(1, {"2"});
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return !r.counters().i; }, 5));
  ASSERT_TRUE(idleUntilTimeouts(r, 1, 25));
  r.d.run(0.5);
  EXPECT_EQ(r.pile().CardsNames.back(), "Player") << "a card put for the player behind the end panel";
  ASSERT_TRUE(idleUntilTimeouts(r, 2, 45));
  EXPECT_TRUE(r.d.shown("GameOverThings"));
}

}  // namespace
}  // namespace tabletest
