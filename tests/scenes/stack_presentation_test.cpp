// The stacks as drawn: the player's plate never shows the card that is in the air, shows no
// face-up card once the stack is empty, and the computer seats' stacks lie on the table from
// the deal on.
#include "table_rig.h"

namespace tabletest {
namespace {

TEST(StackShown, WhileThePutCardFliesThePlateShowsTheCardBeneathIt) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  r.d.frame();
  const std::string queen = r.card("Q")->image()->picture, seven = r.card("7")->image()->picture;
  ASSERT_EQ(r.d.picture("Player/CardSpot/CardOnPlate"), queen);
  r.pressPut();
  const double pressed = r.app().time();
  while (r.pile().CardsTags.empty()) {
    ASSERT_LT(r.app().time() - pressed, 1.0);
    EXPECT_EQ(r.d.picture("Player/CardSpot/FlyingCard"), queen);
    EXPECT_EQ(r.d.picture("Player/CardSpot/CardOnPlate"), seven) << "at " << r.app().time() - pressed << " s";
    r.d.frame();
  }
  r.d.frame();
  EXPECT_EQ(r.d.picture("Player/CardSpot/CardOnPlate"), seven);
  EXPECT_TRUE(r.d.object("Player/CardSpot/CardOnPlate")->image()->enabled);
}

TEST(StackShown, TheLastCardLeavesNoFaceUpCardBehind) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q"});
  r.hand(1, {"5", "8", "9"});
  r.d.frame();
  ASSERT_TRUE(r.d.object("Player/CardSpot/CardOnPlate")->image()->enabled);
  r.pressPut();
  EXPECT_FALSE(r.d.object("Player/CardSpot/CardOnPlate")->image()->enabled) << "the only card is in the air";
  ASSERT_TRUE(r.d.runUntil([&] { return r.buttons().CardNo == 1; }, 1));
  r.d.frame();
  EXPECT_EQ(r.d.text("Player/CardsLeft/Count"), "0");
  EXPECT_FALSE(r.d.object("Player/CardSpot/CardOnPlate")->image()->enabled) << "0 cards left";
}

TEST(StackShown, EveryPlayingSeatsStackLiesOnTheTableFromTheDeal) {
  for (int seats = 2; seats <= 5; ++seats) {
    SCOPED_TRACE(std::to_string(seats) + " seats");
    Rig r(seats);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(r.d.shown("AI" + std::to_string(k) + "/Info/CardOnPlate")) << "before the deal";
    r.untilDealt();
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(r.d.shown("AI" + std::to_string(k) + "/Info/CardOnPlate"), k < seats) << "AI" << k;
  }
}

}  // namespace
}  // namespace tabletest
