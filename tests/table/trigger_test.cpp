/*
 * Checks what happens when a card lands on one of the same rank: the pile is taken, a banner may
 * stop the clock, and the cards are credited to the seat on top. Tests lay cards on the pile
 * directly or let seats put them from chosen hands, then step to the capture. What the pile does
 * in that frame is checked first, and labels and animations a frame later. Further tests cover
 * closing the banner, seat names the table does not know and the picture of the middle card.
 */
#include "table_rig.h"

namespace tabletest {
namespace {

// Runs until the pile is taken; returns false if it never is.
bool untilCaptured(Rig& r, double seconds) {
  // A lost or stopped match freezes the clock too, so the callers choose hands that lead to
  // neither.
  return r.d.runUntil([&] { return r.app().timeScale() == 0 || r.d.shown("CaptureBanner"); }, seconds);
}

TEST(Capture, ThePlayersCardOnItsTwinTakesThePileBannerFrozenClockCredit) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  r.onPile("AI1", "Q");
  r.d.frame();
  EXPECT_TRUE(r.pile().CardsTags.size() == 1) << "one card never captures";
  // The count starts at one, so the first capture by the player makes it two.
  EXPECT_EQ(r.pile().winnings, 1);
  const int cheers = r.shots("cheer");

  r.pressPut();
  // One second is enough for the player's card to land, and the capture must come from it.
  ASSERT_TRUE(untilCaptured(r, 1));
  // The frame of the capture: the pile's step, then the seats', then the end test.
  EXPECT_EQ(r.prefs().getInt("Winning"), 2);
  EXPECT_EQ(r.d.text("WhoWonText"), "YOU WON 2 CARDS");
  EXPECT_TRUE(r.d.shown("WhoWonText"));
  EXPECT_EQ(r.app().timeScale(), 0);
  EXPECT_TRUE(r.pile().CardsTags.empty() && r.pile().CardsNames.empty()) << "cleared in the same frame";
  EXPECT_EQ(r.pile().winnings, 2);
  EXPECT_EQ(r.shots("cheer"), cheers + 1);
  // The stack keeps the card already put: three cards plus two won make five, while the counter
  // goes from three to two and back up to four.
  EXPECT_EQ(r.plate().PlayerCards.size(), 5u) << "credited at once: two random cards";
  EXPECT_EQ(r.counters().PlayerCardsinteger, 4);
  EXPECT_FALSE(r.d.shown("CardsForWinner"));

  r.d.frame();
  EXPECT_EQ(r.d.text("Player/CardsLeft/Count"), "4");
  EXPECT_TRUE(r.d.shown("CardsForWinner")) << "the winner animation starts a frame later";
  EXPECT_EQ(r.d.object("CardsForWinner")->animator()->currentState(), "Player");

  // The clock stands still under the banner: no card lands and the countdown keeps its label.
  const std::string countdown = r.d.text("Countdown");
  const float left = r.timer().time;
  r.d.run(1.0);
  EXPECT_TRUE(r.d.shown("CaptureBanner"));
  EXPECT_EQ(r.d.text("Countdown"), countdown);
  EXPECT_FLOAT_EQ(r.timer().time, left);
  EXPECT_TRUE(r.pile().CardsTags.empty()) << "AI1's card waits in the air";

  // After the display time the close control shows and closes the banner at once.
  r.d.run(0.6);
  EXPECT_FALSE(r.d.shown("CaptureBanner"));
  EXPECT_FALSE(r.d.shown("CloseButton"));
  // The text's own flag is read, because shown() could be false merely because a parent is hidden.
  EXPECT_FALSE(r.d.object("WhoWonText")->activeSelf());
  EXPECT_EQ(r.app().timeScale(), 1);
  EXPECT_TRUE(r.d.shown("CardsForWinner"));
  // The extra frame carries the clock past the full second.
  r.d.run(1.0 + kDt);
  EXPECT_FALSE(r.d.shown("CardsForWinner")) << "hidden one game second after the close";
}

TEST(Capture, TappingTheBannerClosesItAtOnce) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.onPile("AI1", "Q");
  r.pressPut();
  ASSERT_TRUE(untilCaptured(r, 1));
  r.d.frame();
  // Pressed one frame after the capture, well before the banner would close by itself.
  ASSERT_TRUE(r.d.press("WinningPanel"));
  r.d.frame();
  EXPECT_FALSE(r.d.shown("CaptureBanner"));
  EXPECT_EQ(r.app().timeScale(), 1);
}

struct NamedCapture {
  int nameGiven;
  const char* banner;
};

class ComputerCapture : public ::testing::TestWithParam<NamedCapture> {};

// AI2 puts a 9 on AI1's 9 on a pile of six cards.
TEST_P(ComputerCapture, TheBannerNamesTheSeatAndItIsCreditedTheCount) {
  const NamedCapture c = GetParam();
  Rig r(3, c.nameGiven);
  r.untilDealt();
  // The name is stored after the deal because the table draws new names at its start when
  // nameGiven is 1 and would overwrite it.
  r.prefs().setString("AI2name", "Kabir");
  r.hand(0, {"5", "K"});
  r.hand(1, {"9", "J"});
  r.hand(2, {"9", "J"});
  // Three different ranks cause no capture. With the player's 5 and the two nines the pile grows
  // to six cards.
  for (const char* rank : {"2", "3", "4"}) r.onPile("Player", rank);
  r.d.frame();
  r.pressPut();
  ASSERT_TRUE(untilCaptured(r, 6));
  EXPECT_EQ(r.prefs().getInt("Winning"), 6);
  EXPECT_EQ(r.d.text("WhoWonText"), c.banner);
  EXPECT_EQ(r.app().timeScale(), 0);
  // Two cards plus six won make eight in the stack; the counter is one lower because the nine was
  // put.
  EXPECT_EQ(r.ai(2).PlayerCards.size(), 8u);
  EXPECT_EQ(r.counters().AI2Cardsinteger, 7) << "one card put, six won";
  EXPECT_EQ(r.ai(2).WonCards, 0);
  EXPECT_EQ(r.pile().winnings, 1) << "only the player's captures count";
  r.d.frame();
  EXPECT_EQ(r.d.object("CardsForWinner")->animator()->currentState(), "AI2");
}

INSTANTIATE_TEST_SUITE_P(Modes, ComputerCapture,
                         ::testing::Values(NamedCapture{1, "KABIR WON 6 CARDS"}, NamedCapture{0, "AI2 WON 6 CARDS"}));

TEST(Capture, AfterACaptureTheNextCardStartsANewPileAndTheMiddleKeepsTheCapturingCard) {
  Rig r(2);
  r.untilDealt();
  // The rig returns the first card of a rank, so both hands hold the same queen object and the
  // picture cannot tell them apart.
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"Q", "8", "9"});
  r.onPile("AI1", "Q");
  r.pressPut();
  ASSERT_TRUE(untilCaptured(r, 1));
  // AI1's queen is held in the air until the banner closes and the clock runs again.
  ASSERT_TRUE(r.d.press("WinningPanel"));
  r.d.frame();
  ASSERT_TRUE(r.d.runUntil([&] { return !r.pile().CardsTags.empty(); }, 3));
  EXPECT_EQ(r.pile().CardsTags, std::vector<std::string>{"Q"}) << "AI1's queen on the emptied pile";
  EXPECT_EQ(r.d.picture("MiddleCard"), r.card("Q")->image()->picture);
  // Time enough for a wrong second capture to show, had the old queen still counted.
  r.d.run(1);
  EXPECT_TRUE(r.d.shown("CaptureBanner") == false);
  EXPECT_EQ(r.pile().CardsTags.size(), 1u);
}

struct StrangeTop {
  int seats;
  bool credited;  // to AI1
};

class UnknownSeatName : public ::testing::TestWithParam<StrangeTop> {};

// Two seats: any other top name is AI1's capture, though the banner has no text for it. More
// seats: nobody captures and the twin tags stay on the pile.
TEST_P(UnknownSeatName, TwoSeatsCreditAI1OthersLeaveThePile) {
  const StrangeTop c = GetParam();
  Rig r(c.seats);
  r.untilDealt();
  const std::int32_t before = r.counters().AICardsinteger;
  r.onPile("Player", "Q");
  r.onPile("Stranger", "Q");
  // Both queens were laid by hand, so this one frame is all the pile needs to find the twins.
  r.d.frame();
  EXPECT_EQ(r.app().timeScale(), 1) << "no banner text, so no freeze";
  EXPECT_EQ(r.d.text("WhoWonText"), "");
  if (c.credited) {
    EXPECT_EQ(r.counters().AICardsinteger, before + 2);
    EXPECT_TRUE(r.pile().CardsTags.empty());
  } else {
    EXPECT_EQ(r.counters().AICardsinteger, before);
    // A further frame shows that the twins are left alone for good and not merely cleared late.
    r.d.frame();
    EXPECT_EQ(r.pile().CardsTags.size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Seats, UnknownSeatName, ::testing::Values(StrangeTop{2, true}, StrangeTop{3, false}));

TEST(MiddleCard, ShowsEachCardAsItLandsAndALongPauseHoldsNoPileOfRefreshes) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  EXPECT_FALSE(r.d.object("MiddleCard")->image()->enabled);
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return !r.pile().CardsTags.empty(); }, 1));
  r.d.run(0.5);  // the pile's step sees the card one frame after it lands, then waits 0.5 s
  EXPECT_FALSE(r.d.object("MiddleCard")->image()->enabled);
  r.d.frame();
  EXPECT_TRUE(r.d.object("MiddleCard")->image()->enabled);
  EXPECT_EQ(r.d.picture("MiddleCard"), r.card("Q")->image()->picture);
  // The first card had to wait half a second for its picture; from the second on, one frame after
  // landing is enough.
  ASSERT_TRUE(r.d.runUntil([&] { return r.pile().CardsTags.size() == 2; }, 3));
  r.d.frame();
  EXPECT_EQ(r.d.picture("MiddleCard"), r.card("5")->image()->picture) << "no delay once refreshes run";

  r.buttons().PauseMenu();
  const int running = r.pile().runningSequences();
  // 4000 frames are 200 seconds of steps. A refresh started in each of them would push the number
  // of running sequences far above the one noted before.
  r.d.frames(4000);
  EXPECT_LE(r.pile().runningSequences(), running) << "paused frames add no refreshes";
  r.buttons().ResumeGame();
  r.d.frames(2);
  EXPECT_EQ(r.d.picture("MiddleCard"), r.card("5")->image()->picture);
}

}  // namespace
}  // namespace tabletest
