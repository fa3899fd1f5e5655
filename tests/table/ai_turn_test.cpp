/*
 * Exercises the computer seats at a dealt table: when a seat puts, when it passes, how it takes in
 * won cards, and which name and face it wears. The turn tests usually fix the hands, deliver the
 * player's press and then step frames while reading the turn group, the pile, the counters and the
 * labels. The name and avatar tests look at the set-up instead, and the avatar tests repeat it
 * over several seeds because the faces are drawn at random.
 */
#include <set>

#include "table_rig.h"

namespace tabletest {
namespace {

// t is the frame in which AI1 sees both its turn and the permission to put. A player's press
// reaches the put control at the start of a frame, before the rotation step, so that is the
// frame that delivers the press.
TEST(ComputerTurn, TheRhythmOfOneTurn) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  r.d.frame();
  // A picture that differs from the usual card_back, so the end of the test can tell when the
  // plate takes over this seat's own back.
  r.d.object("AI1/CardSpot/Back")->image()->picture = "card_back_marked";
  r.pressPut();
  const double t = r.app().time();
  ASSERT_TRUE(r.ai(1).IsTurn && r.ai(1).hi);
  EXPECT_TRUE(r.d.shown("PutButton1")) << "t: the put button shows";
  EXPECT_EQ(r.counters().AICardsinteger, 3);

  // Steps to the first frame at or after t + s. The 1e-6 absorbs rounding in the summed frame
  // times, which could otherwise cost an extra frame. Passing a deadline minus kDt stops one frame
  // before it.
  auto until = [&](double s) {
    while (r.app().time() + 1e-6 < t + s) r.d.frame();
  };
  until(0.5 - kDt);
  EXPECT_TRUE(r.d.shown("PutButton1"));
  until(0.5);
  EXPECT_FALSE(r.d.shown("PutButton1")) << "t + 0.5: the button clicked itself";
  EXPECT_FALSE(r.ai(1).hi);
  EXPECT_EQ(r.d.picture("AI1/CardSpot/Card"), r.card("5")->image()->picture);
  EXPECT_EQ(r.counters().AICardsinteger, 3) << "the counter drops in the next frame";
  r.d.frame();
  EXPECT_EQ(r.counters().AICardsinteger, 2);
  EXPECT_TRUE(r.d.shown("AI1/Info/CardOnPlate"));
  EXPECT_EQ(r.d.object("AI1")->animator()->currentState(), "Done");
  EXPECT_EQ(r.d.text("AI1/CardsLeft/Count"), "3") << "the label drops when the card lands";

  const int putsBefore = r.shots("put");
  // Moved away from 20, so the reset when the card lands can be seen.
  r.timer().time = 9;
  until(1.5 - kDt);
  EXPECT_EQ(r.pile().CardsTags.size(), 1u) << "only the player's card so far";
  until(1.5);
  EXPECT_EQ(r.pile().CardsTags.back(), "5");
  EXPECT_EQ(r.pile().CardsNames.back(), "AI1");
  EXPECT_EQ(r.ai(1).CardsNo, 1);
  EXPECT_EQ(r.shots("put"), putsBefore + 1);
  EXPECT_FLOAT_EQ(r.timer().time, 20);
  EXPECT_TRUE(r.plate().TimetoSound);
  EXPECT_TRUE(r.turns().playerGroup[1].wasturnperv);
  // The landing only marks the turn as finished; the rotation step and the label follow one frame
  // later.
  r.d.frame();
  EXPECT_EQ(r.turnHolder(), 0);
  EXPECT_EQ(r.d.text("AI1/CardsLeft/Count"), "2");

  until(2.5 - kDt);
  EXPECT_EQ(r.d.picture("AI1/Info/CardOnPlate"), "card_back");
  until(2.5);
  EXPECT_EQ(r.d.picture("AI1/Info/CardOnPlate"), "card_back_marked");
}

TEST(ComputerTurn, EachSeatPutsOnceInSeatOrderAboutOneAndAHalfSecondsApart) {
  Rig r(5);
  r.untilDealt();
  r.hand(0, {"K", "K"});
  // Seat 0 is the player, so its entry stays empty and k can index the seats directly.
  const char* ranks[5] = {"", "2", "3", "4", "5"};
  // Two cards each, so no seat runs out by putting one.
  for (int k = 1; k <= 4; ++k) r.hand(k, {ranks[k], "9"});
  r.d.frame();
  r.pressPut();
  std::vector<double> landed;
  std::vector<std::string> who;
  std::size_t seen = 0;
  // The condition returns false every time, so this runs the full 12 seconds and serves as a
  // per-frame observer. It notes the time and owner whenever the pile has grown, and a second put
  // by any seat would show up as an extra name.
  r.d.runUntil(
      [&] {
        if (r.pile().CardsNames.size() > seen) {
          seen = r.pile().CardsNames.size();
          landed.push_back(r.app().time());
          who.push_back(r.pile().CardsNames.back());
          EXPECT_FLOAT_EQ(r.timer().time, 20);
        }
        return false;
      },
      12);
  ASSERT_EQ(who, (std::vector<std::string>{"Player", "AI1", "AI2", "AI3", "AI4"})) << "once each, in seat order";
  // Starts at 2 to skip the gap between the player and AI1, which is shorter: the player's card
  // lands 0.5 s after the press and AI1's 1.5 s after it, about 1 s apart. Later gaps may exceed
  // 1.5 s by up to two frames for handing on the turn.
  for (std::size_t k = 2; k < landed.size(); ++k) {
    EXPECT_GE(landed[k] - landed[k - 1], 1.5 - 1e-6);
    EXPECT_LE(landed[k] - landed[k - 1], 1.5 + 2 * kDt + 1e-6);
  }
  EXPECT_EQ(r.turnHolder(), 0) << "back to the player, who has not put again";
}

TEST(ComputerTurn, ASeatWithoutCardsPassesInTheFrameItGetsTheTurn) {
  Rig r(3);
  r.untilDealt();
  r.hand(0, {"K", "K"});
  r.hand(1, {});
  r.hand(2, {"4", "9"});
  r.d.frame();
  r.pressPut();
  // Taken before the player's own card lands, and the two frames below end before that too, so any
  // new put sound would come from AI1.
  const int puts = r.shots("put");
  r.d.frame();
  EXPECT_TRUE(r.turns().playerGroup[1].wasturnperv) << "AI1 passed at once";
  EXPECT_FALSE(r.d.shown("PutButton1"));
  r.d.frame();
  EXPECT_EQ(r.turnHolder(), 2);
  // A seat that does put loses hi when its button clicks, so passing and putting leave different
  // states behind.
  EXPECT_TRUE(r.ai(1).hi) << "a passing seat keeps its permission";
  EXPECT_EQ(r.shots("put"), puts);
}

TEST(ComputerTurn, NoComputerSeatPutsBeforeThePlayersFirstPut) {
  Rig r(3);
  r.untilDealt();
  r.turns().PlayerTurn(0);  // the turn reaches AI1 without a put of the player
  r.d.run(3);
  EXPECT_EQ(r.turnHolder(), 1);
  EXPECT_FALSE(r.d.shown("PutButton1"));
  EXPECT_TRUE(r.pile().CardsTags.empty());
}

TEST(ComputerTurn, ACaptureAddsRandomCardsOfThePackAndTheirCount) {
  Rig r(3);
  r.untilDealt();
  const std::size_t before = r.ai(2).PlayerCards.size();
  const std::int32_t counter = r.counters().AI2Cardsinteger;
  // Setting WonCards is the whole trigger: the next frame appends that many cards, raises the
  // counter by the same number and sets the field back to 0.
  r.ai(2).WonCards = 6;
  r.d.frame();
  EXPECT_EQ(r.ai(2).PlayerCards.size(), before + 6);
  EXPECT_EQ(r.counters().AI2Cardsinteger, counter + 6);
  EXPECT_EQ(r.ai(2).WonCards, 0);
  const engine::ObjectRef never = r.gm().cardsArray[51];
  // New cards go to the end of the hand, so the six places from before onward are the drawn ones.
  // The last entry of cardsArray must not be among them.
  for (std::size_t k = before; k < before + 6; ++k) EXPECT_FALSE(r.ai(2).PlayerCards[k] == never);
}

struct SeatName {
  int nameGiven;
  bool fromProfile;
};

class ComputerSeatName : public ::testing::TestWithParam<SeatName> {};

TEST_P(ComputerSeatName, TheLabelShowsTheDrawnNameOnlyInTheSimulatedOnlineMode) {
  const SeatName c = GetParam();
  Rig r(4, c.nameGiven);
  const std::string label = r.d.text("AI3/Info/Badge/Plaque/Name");
  if (c.fromProfile)
    EXPECT_EQ(label, r.prefs().getString("AI3name")) << "the set-up drew the names before the seat read its own";
  else
    EXPECT_EQ(label, "AI3");
  r.untilDealt();
  r.turns().PlayerTurn(0);
  // Turns are handed on directly, seat by seat, until AI3 holds one and the turn label names it.
  r.turns().PlayerTurn(1);
  r.d.frame();
  r.turns().PlayerTurn(2);
  r.d.frame();
  // A drawn name puts Turn on a second line, while the plain seat name keeps it on the same line.
  EXPECT_EQ(r.d.text("TurnLabel"), c.fromProfile ? label + "'s\nTurn" : "AI3's Turn");
}

INSTANTIATE_TEST_SUITE_P(Modes, ComputerSeatName, ::testing::Values(SeatName{0, false}, SeatName{1, true}));

TEST(ComputerSeatAvatar, TheLastAvatarOfTheListIsNeverShown) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    headless::Driver d(setupFor({2, 0, seed}));
    d.load(scenes::kOfflineTableScene);
    auto* ai = d.object("AI1")->getComponent<table::AITurn>();
    // Cut after loading but before the first frame, when the seat picks its face. With the last
    // entry excluded, avatar_0 is the only choice left, whatever the seed.
    ai->Avatars.resize(2);
    d.frame();
    EXPECT_TRUE(d.shown("AI1/Info/avatar_0")) << seed;
    EXPECT_FALSE(d.shown("AI1/Info/avatar_1")) << seed;
  }
}

// Across many deals, no two seats at one table wear the same face, nor the player's.
TEST(ComputerSeatAvatar, NoFaceRepeatsAtOneTable) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    RigOptions o(5, 0, seed);
    o.strings = {{"SelectedAvatar", "avatar_3"}};
    headless::Driver d(setupFor(o));
    d.load(scenes::kOfflineTableScene);
    d.frames(2);
    // Starts with the player's face, so a seat that wears avatar_3 fails the insert just as a
    // repeat among the seats does.
    std::set<std::string> faces{"avatar_3"};
    for (int k = 1; k <= 4; ++k) {
      int shown = 0;
      for (const engine::ObjectRef& a : d.object("AI" + std::to_string(k))->getComponent<table::AITurn>()->Avatars)
        if (a->activeSelf()) {
          ++shown;
          EXPECT_TRUE(faces.insert(a->name()).second) << "seed " << seed << ": AI" << k << " wears " << a->name() << " again";
          EXPECT_NE(a->name(), "avatar_11") << "the last face stays unused";
        }
      EXPECT_EQ(shown, 1) << "seed " << seed << ", AI" << k;
    }
  }
}

}  // namespace
}  // namespace tabletest
