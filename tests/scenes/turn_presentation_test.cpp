// Whose turn it is, as the table shows it: the turn label follows the rotation frame by frame,
// and the glow on the seat follows the player's card to the pile.
#include "table_rig.h"

namespace tabletest {
namespace {

int glowing(Rig& r, int seats) {
  int found = -1, count = 0;
  for (int k = 0; k < seats; ++k) {
    const std::string seat = k == 0 ? "Player" : "AI" + std::to_string(k);
    if (r.d.shown(seat + "/Info/TurnGlow")) {
      found = k;
      ++count;
    }
  }
  return count > 1 ? -2 : found;
}

TEST(TurnShown, TheGlowMarksTheSeatHoldingTheTurnAndNoneBeforeTheDeal) {
  Rig r(5);
  EXPECT_EQ(glowing(r, 5), -1) << "no seat glows before the deal";
  r.untilDealt();
  for (int step = 0; step <= 5; ++step) {
    const int seat = step % 5;
    ASSERT_EQ(r.turnHolder(), seat);
    EXPECT_EQ(glowing(r, 5), seat) << "step " << step;
    r.turns().PlayerTurn(seat);
    r.d.frame();
  }
}

// The rotation gives AI1 the turn at once, and the label says so in that frame; only the glow
// stays on the player until the card is down, so the eye follows the card.
TEST(TurnShown, TheLabelFollowsTheTurnWhileTheGlowWaitsForTheCard) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  r.d.frame();
  ASSERT_EQ(r.d.text("TurnLabel"), "Your\nTurn");
  const std::size_t before = r.pile().CardsTags.size();
  r.pressPut();
  const double pressed = r.app().time();
  bool sawAI1HoldWhileCardFlies = false;
  while (r.pile().CardsTags.size() == before) {
    ASSERT_LT(r.app().time() - pressed, 1.0) << "the card never landed";
    const char* expected = r.turnHolder() == 1 ? "AI1's Turn" : "Your\nTurn";
    if (r.turnHolder() == 1) sawAI1HoldWhileCardFlies = true;
    EXPECT_EQ(r.d.text("TurnLabel"), expected) << "at " << r.app().time() - pressed << " s";
    EXPECT_EQ(glowing(r, 2), 0) << "at " << r.app().time() - pressed << " s";
    r.d.frame();
  }
  EXPECT_TRUE(sawAI1HoldWhileCardFlies) << "the rotation itself did not wait";
  EXPECT_NEAR(r.app().time() - pressed, 0.5, kDt + 1e-6) << "the landing keeps its time";
  r.d.frame();
  EXPECT_EQ(r.d.text("TurnLabel"), "AI1's Turn");
  EXPECT_EQ(glowing(r, 2), 1);
}

}  // namespace
}  // namespace tabletest
