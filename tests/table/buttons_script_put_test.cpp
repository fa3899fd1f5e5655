/*
 * Follows the player's put from the press to the landing of the card half a second later. The
 * press hands on the turn and starts the animations at once, while the pile, the counter, the put
 * sound and the timer change only at the landing, and the labels catch up one frame after that.
 * Other tests cover the moment of the deal, the turn sound, a put with an empty hand and the
 * choice of avatar.
 */
#include "table_rig.h"

namespace tabletest {
namespace {

int copiesOf(Rig& r, const std::string& name) {
  int n = 0;
  // Adds 1 for each direct child whose name matches; deeper descendants are not counted.
  for (engine::GameObject* c : r.d.object("Deck")->children()) n += c->name() == name;
  return n;
}

TEST(PlayerPut, RightAfterTheDealThePlateShowsTheFirstCardAndTheLabelTheDeal) {
  Rig r(3);
  // Stops one frame before the deal, which comes at 3.3 s.
  r.runTo(3.3 - kDt);
  EXPECT_FALSE(r.d.shown("Put_Button")) << "not before the deal, though the player holds the turn";
  r.untilDealt();
  EXPECT_TRUE(r.d.shown("Put_Button"));
  EXPECT_EQ(r.d.text("Player/CardsLeft/Count"), "17");
  EXPECT_TRUE(r.d.shown("Player/CardSpot/CardOnPlate"));
  EXPECT_EQ(r.d.picture("Player/CardSpot/CardOnPlate"), r.plate().PlayerCards[0]->image()->picture);
}

// What one press changes at the press, in the next frame and when the card lands 0.5 s later.
TEST(PlayerPut, TheRhythmOfOnePut) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  r.d.frames(2);
  // Any value other than 20 would do; it makes the reset at the landing visible.
  r.timer().time = 12;
  const std::string queen = r.card("Q")->image()->picture;
  // Counted beforehand because Deck may already hold a QS; the put must add exactly one.
  const int copiesBefore = copiesOf(r, "QS");

  r.pressPut();  // the frame that delivers the press, at its start
  const double pressed = r.app().time();
  EXPECT_EQ(r.turnHolder(), 1) << "the rotation step of the same frame hands the turn on";
  EXPECT_EQ(copiesOf(r, "QS"), copiesBefore + 1) << "the put is presented in the steps after the press";
  EXPECT_TRUE(r.ai(1).hi) << "the computer seats are released";
  EXPECT_FALSE(r.d.shown("Put_Button"));
  EXPECT_FALSE(r.turns().playerGroup[0].isTurn);
  EXPECT_TRUE(r.turns().playerGroup[0].wasturnperv);
  EXPECT_EQ(r.d.picture("Player/CardSpot/FlyingCard"), queen);
  EXPECT_EQ(r.d.object("Player")->animator()->currentState(), "Middle") << "the card leaves the plate";
  EXPECT_EQ(r.d.object("Player/CardsLeft")->animator()->currentState(), "Count");
  EXPECT_TRUE(r.pile().CardsTags.empty());
  EXPECT_EQ(r.counters().PlayerCardsinteger, 3);

  r.d.frame();
  EXPECT_EQ(r.d.object("Player/CardSpot/CardOnPlate")->animator()->currentState(), "Done");
  // Still 3, because the counter behind the label does not drop until the card lands.
  EXPECT_EQ(r.d.text("Player/CardsLeft/Count"), "3");

  while (r.app().time() + 1e-6 < pressed + 0.5 - kDt) r.d.frame();
  EXPECT_TRUE(r.pile().CardsTags.empty()) << "not before half a second";
  EXPECT_EQ(r.shots("put"), 0);
  // The frame that reaches 0.5 s. The card joins the pile here, and CardNo moves to 1, which makes
  // the 7 the next card on the plate.
  r.d.frame();
  ASSERT_EQ(r.pile().CardsTags, std::vector<std::string>{"Q"});
  EXPECT_EQ(r.pile().CardsNames, std::vector<std::string>{"Player"});
  EXPECT_EQ(r.pile().CardsSprite.back(), queen);
  EXPECT_FLOAT_EQ(r.timer().time, 20);
  EXPECT_EQ(r.shots("put"), 1);
  EXPECT_EQ(r.buttons().CardNo, 1);
  EXPECT_EQ(r.counters().PlayerCardsinteger, 2);
  r.d.frame();
  EXPECT_EQ(r.d.text("Player/CardsLeft/Count"), "2");
  EXPECT_EQ(r.d.picture("Player/CardSpot/CardOnPlate"), r.card("7")->image()->picture) << "the next card";
}

TEST(PlayerPut, TheTurnSoundPlaysWhenTheTurnComesBackNotAtTheStart) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  // The player holds the turn for this whole second, so a sound tied to holding it, not to getting
  // it back, would be heard.
  r.d.run(1);
  EXPECT_EQ(r.shots("turn"), 0);
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return r.turnHolder() == 0; }, 5));
  r.d.frame();
  EXPECT_EQ(r.shots("turn"), 1);
  r.d.run(1);
  EXPECT_EQ(r.shots("turn"), 1) << "once per return of the turn";
}

TEST(PlayerPut, APutWithoutCardsPushesNothingButStillEndsTheTurn) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {});
  r.counters().PlayerCardsinteger = 5;  // keep the match going
  r.d.frame();
  // Calls the handler directly, without going through the button.
  r.buttons().Put();
  // Long enough to pass the landing at 0.5 s, so the missing card in the pile is not just a late
  // one.
  r.d.run(0.6);
  EXPECT_TRUE(r.pile().CardsTags.empty());
  EXPECT_EQ(r.buttons().CardNo, 0);
  EXPECT_EQ(r.counters().PlayerCardsinteger, 5);
  EXPECT_EQ(r.shots("put"), 1) << "the landing still plays the put sound";
  EXPECT_TRUE(r.turns().playerGroup[0].wasturnperv);
}

TEST(PlayerAvatar, OnlyTheChosenAvatarIsShown) {
  struct Case {
    const char* chosen;
    int shownIndex;  // -1: none
  };
  // A known name, an empty one and one that matches no avatar. The index -1 equals no k from 0 to
  // 11, so the last two cases require all twelve faces to be hidden.
  for (const Case c : {Case{"avatar_3", 3}, Case{"", -1}, Case{"avatar_99", -1}}) {
    RigOptions o{2};
    o.strings = {{"SelectedAvatar", c.chosen}};
    Rig r(o);
    r.d.frame();
    for (int k = 0; k < 12; ++k)
      EXPECT_EQ(r.d.shown("Player/Info/avatar_" + std::to_string(k)), k == c.shownIndex) << c.chosen << " " << k;
  }
}

}  // namespace
}  // namespace tabletest
