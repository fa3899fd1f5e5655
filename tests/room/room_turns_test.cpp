// The turn display on the phones: the timer, the automatic put, the missed-turn counter, and
// the turn rule as the phones apply it.
#include <gtest/gtest.h>

#include "room_rig.h"

namespace {

using matchtest::RoomRig;

// Frames in which every phone but `idle` presses its put button when it shows.
bool playWithout(RoomRig& rig, int idle, const std::function<bool()>& done, double maxSeconds) {
  return rig.phones.runUntil([&] {
    for (int i = 0; i < rig.phones.count(); ++i)
      if (i != idle && rig.phone(i).shown("Put_Button")) rig.phone(i).press("Put_Button");
    return done();
  }, maxSeconds);
}

TEST(RoomTimer, ALeftAloneTurnEndsAfterFiftySecondsWithAnAutomaticPut) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  // The first turn's timer has drained slowly (0.01 a second) since the scene started, 11.5 s.
  double from = rig.phone(0).app().time();
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.turns(0).WhoseTurn == 2001; }, 60));
  EXPECT_NEAR(rig.phone(0).app().time() - from, (1 - 0.115) / 0.02, 0.3);
  EXPECT_EQ(rig.turns(0).HOWMANYTIMES, 1);
  EXPECT_EQ(rig.seat(0, 1001)->LeftCards, -1);
  rig.phones.run(1.0);
  EXPECT_EQ(rig.pile(1).CardsNames.size(), 1u) << "the other phone sees the same put";
  EXPECT_TRUE(rig.seat(1, 1001)->CardFromPlayer->activeSelf());
  EXPECT_TRUE(rig.phone(1).shown("Put_Button"));
  EXPECT_FALSE(rig.phone(0).shown("Put_Button"));
  // Bob's put fills every phone's timer: Ann's next turn, left alone, lasts 50 s.
  rig.phone(1).press("Put_Button");
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(0).shown("Put_Button"); }, 2));
  from = rig.phone(0).app().time();
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.turns(0).WhoseTurn == 2001; }, 60));
  EXPECT_NEAR(rig.phone(0).app().time() - from, 50.0, 0.3);
  EXPECT_EQ(rig.turns(0).HOWMANYTIMES, 2);
}

TEST(RoomTimer, MissedTurnsWarnAfterTwoAndPutTheSeatOutAfterThree) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  room::MultiplayerTurnManager& annTurns = rig.turns(0);
  headless::Driver& ann = rig.phone(0);
  ASSERT_TRUE(playWithout(rig, 0, [&] { return annTurns.HOWMANYTIMES == 1; }, 120));
  EXPECT_FALSE(ann.shown("MissedTurnsPanel"));
  ASSERT_TRUE(playWithout(rig, 0, [&] { return annTurns.HOWMANYTIMES == 2; }, 120));
  EXPECT_TRUE(ann.shown("MissedTurnsPanel")) << "the second automatic put warns";
  EXPECT_FALSE(rig.phone(1).shown("MissedTurnsPanel")) << "on Ann's phone only";
  // A press sets the counter back; the warning goes in Ann's next turn.
  ASSERT_TRUE(playWithout(rig, 0, [&] { return ann.shown("Put_Button"); }, 5));
  EXPECT_TRUE(ann.shown("MissedTurnsPanel"));
  ASSERT_TRUE(ann.press("Put_Button"));
  rig.phones.run(0.1);
  EXPECT_EQ(annTurns.HOWMANYTIMES, 0);
  ASSERT_TRUE(playWithout(rig, 0, [&] { return ann.shown("Put_Button"); }, 5));
  rig.phones.frame();
  EXPECT_FALSE(ann.shown("MissedTurnsPanel"));

  // Three in a row: Ann's seat is out on Ann's phone, whose end test hands Bob the match.
  ASSERT_TRUE(playWithout(rig, 0, [&] { return rig.ended(0) && rig.ended(1); }, 200));
  EXPECT_EQ(annTurns.HOWMANYTIMES, 3);
  EXPECT_EQ(rig.headline(0), "Bob won the game");
  EXPECT_EQ(rig.headline(1), "You won the game");
  EXPECT_EQ(rig.prefInt(1, "YourWins"), 4);
  EXPECT_EQ(rig.prefInt(0, "YourWins"), 3);
  EXPECT_EQ(rig.drops(), std::vector<std::string>{});
}

TEST(RoomTimer, ADismissedWarningCountsAsFiftyFourAndTheNextMissOutsTheSeat) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  ASSERT_TRUE(playWithout(rig, 0, [&] { return rig.phone(0).shown("MissedTurnsPanel"); }, 200));
  ASSERT_TRUE(rig.phone(0).press("MissedTurns_OK"));
  rig.phones.frame();
  rig.phones.frame();
  EXPECT_EQ(rig.turns(0).HOWMANYTIMES, 54);
  EXPECT_FALSE(rig.phone(0).shown("MissedTurnsPanel"));
  ASSERT_TRUE(playWithout(rig, 0, [&] { return rig.turns(0).HOWMANYTIMES == 55; }, 120));
  ASSERT_TRUE(playWithout(rig, 0, [&] { return rig.ended(1); }, 120));
  EXPECT_TRUE(rig.seat(0, 1001)->isDead);
  EXPECT_EQ(rig.headline(1), "You won the game");
}

TEST(RoomTurns, ThePhonesFollowTheRuleWhenSeatsAreOut) {
  // Three seats, 2001 out: 1001 puts → 3001; 3001 puts → 1001.
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  for (int i = 0; i < 3; ++i) rig.seat(i, 2001)->isDead = true;
  rig.phone(0).press("Put_Button");
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(2).shown("Put_Button"); }, 2));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.turns(i).WhoseTurn, 3001) << i;
    EXPECT_EQ(rig.phone(i).text("TurnLabel"), "Cem's\nTurn") << i;
  }
  rig.phone(2).press("Put_Button");
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(0).shown("Put_Button"); }, 2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.turns(i).WhoseTurn, 1001) << i;
}

TEST(RoomMessages, AQuickMessageShowsOnTheSendersSeatOnEveryPhoneForFiveSeconds) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  ASSERT_TRUE(rig.phone(1).press("Chat_Button"));
  rig.phones.run(0.3);
  ASSERT_TRUE(rig.phone(1).press("Message2"));
  rig.phones.run(0.1);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& seat = rig.seat(i, 2001)->gameObject();
    const std::size_t k = i == 1 ? 1 : 2;  // the sender's own bubble on its phone, the other elsewhere
    EXPECT_TRUE(seat.child(k)->activeSelf()) << i;
    EXPECT_FALSE(seat.child(3 - k)->activeSelf()) << i;
    EXPECT_EQ(seat.child(k)->child(0)->child(0)->text()->text, "Good luck!") << i;
  }
  rig.phones.run(5.0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(rig.seat(i, 2001)->gameObject().child(i == 1 ? 1 : 2)->activeSelf());
}

}  // namespace
