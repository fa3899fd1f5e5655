/*
 * Checks how an offline table opens: when its sound and panels appear, when and how many cards are
 * dealt, and which opponent names are stored. Most tests build a Rig, which loads the scene and
 * runs its first frame, then advance game time in 0.05 s frames and read the scene, the stacks and
 * the counters. Seat count and naming mode reach the table as the stored integers No and
 * NameGiven, so they are set before the scene loads. Rigs take a fixed seed, so a shuffled order
 * repeats from run to run.
 */
#include <algorithm>
#include <set>

#include "services/shuffling_extension.h"
#include "table/give_names_to_orphans.h"
#include "table_rig.h"

namespace tabletest {
namespace {

struct Opening {
  int seats;
  // 52 divided by the seats, rounded down: 3 seats give 17, 5 give 10.
  std::size_t dealt;
  // 100 per seat, with a space between the digits: 3 seats read "3 0 0".
  const char* pot;
  double dealAt;  // seconds after the table's first frame
  bool dealerHidden;
};

class OpeningTimeline : public ::testing::TestWithParam<Opening> {};

TEST_P(OpeningTimeline, ShuffleSoundCashThenTheDealAtItsTime) {
  const Opening c = GetParam();
  Rig r(c.seats);
  // Seat 0 is the player, so k counts computer seats: with 3 seats AI1 and AI2 show, AI3 and AI4
  // do not.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(r.d.shown("AI" + std::to_string(k)), k < c.seats) << "AI" << k;
  EXPECT_EQ(r.d.text("Player/Info/Badge/Plaque/Name"), "Mira");
  EXPECT_EQ(r.d.text("Player/Info/Badge/Plaque/Wins"), "Wins: 7");
  EXPECT_TRUE(r.app().keepAwake());

  // Times are tested in pairs one frame apart: no sound at 0.25, one at 0.3. An event a single
  // frame early or late fails.
  r.runTo(0.25);
  EXPECT_EQ(r.shots("shuffle"), 0);
  r.runTo(0.3);
  EXPECT_EQ(r.shots("shuffle"), 1);
  r.runTo(0.95);
  EXPECT_FALSE(r.d.shown("CashCanvas"));
  r.runTo(1.0);
  EXPECT_TRUE(r.d.shown("CashCanvas"));

  // One frame before the deal: 1.25 s for two seats, 3.25 s for more.
  r.runTo(c.dealAt - kDt);
  EXPECT_FALSE(r.gm().GAMESTARTED);
  EXPECT_FALSE(r.d.shown("TheMoneyPanel"));
  EXPECT_TRUE(r.plate().PlayerCards.empty());
  EXPECT_TRUE(r.d.shown("DealorBoi"));

  r.runTo(c.dealAt);
  ASSERT_TRUE(r.gm().GAMESTARTED);
  EXPECT_EQ(r.gm().CardsForPerPlayer, static_cast<std::int32_t>(c.dealt));
  EXPECT_EQ(r.plate().PlayerCards.size(), c.dealt);
  EXPECT_EQ(r.counters().PlayerCardsinteger, static_cast<std::int32_t>(c.dealt));
  // Stacks and counters are separate state, so both are compared with the expected deal.
  for (int k = 1; k < c.seats; ++k) {
    EXPECT_EQ(r.ai(k).PlayerCards.size(), c.dealt) << "AI" << k;
    EXPECT_EQ(*r.counters().counter(k), static_cast<std::int32_t>(c.dealt)) << "AI" << k;
  }
  EXPECT_TRUE(r.d.shown("TheMoneyPanel"));
  EXPECT_EQ(r.d.text("TheMoneyPanel/PotLabel"), c.pot);
  EXPECT_EQ(r.d.shown("DealorBoi"), !c.dealerHidden);
  EXPECT_EQ(r.shots("shuffle"), 1);
}

INSTANTIATE_TEST_SUITE_P(Seats, OpeningTimeline,
                         ::testing::Values(Opening{2, 26, "2 0 0", 1.3, false}, Opening{3, 17, "3 0 0", 3.3, true},
                                           Opening{4, 13, "4 0 0", 3.3, true}, Opening{5, 10, "5 0 0", 3.3, true}));

TEST(Deal, DrawsWithReplacementFromTheFirst51PlacesOfTheShuffledPack) {
  Rig r(5);
  r.untilDealt();
  const auto& listed = r.gm().cardsArray;
  const auto& shuffled = r.gm().cards;
  ASSERT_EQ(listed.size(), 52u);
  std::set<std::string> ranksAndSuits;
  for (const auto& c : listed) ranksAndSuits.insert(c->name());
  EXPECT_EQ(ranksAndSuits.size(), 52u) << "one object per card of the pack";
  EXPECT_FALSE(std::equal(listed.begin(), listed.end(), shuffled.begin())) << "the deck was shuffled";
  EXPECT_TRUE(std::is_permutation(listed.begin(), listed.end(), shuffled.begin()));

  const engine::ObjectRef never = shuffled[51];
  std::vector<engine::ObjectRef> all = r.plate().PlayerCards;
  for (int k = 1; k <= 4; ++k) all.insert(all.end(), r.ai(k).PlayerCards.begin(), r.ai(k).PlayerCards.end());
  EXPECT_EQ(std::count(all.begin(), all.end(), never), 0) << "place 51 is never drawn";
  // 5 seats of 10 cards make 50 draws. A repeated draw puts the same object in the stacks twice,
  // so counting ids exposes it.
  std::set<std::uint32_t> distinct;
  for (const auto& c : all) distinct.insert(c->id());
  EXPECT_LT(distinct.size(), all.size()) << "50 draws with replacement repeat a card";
}

TEST(Deal, TheSharedShuffleGoesOnAcrossTablesAndASeedRepeatsIt) {
  auto order = [](Rig& r) {
    std::vector<std::string> names;
    for (const auto& c : r.gm().cards) names.push_back(c->name());
    return names;
  };
  Rig a(2, 0, 5);
  Rig b(2, 0, 5);
  EXPECT_EQ(order(a), order(b)) << "same seed, same shuffle";
  const auto first = order(a);
  // Loads the table again in the same App; order() looks the manager up anew, so it reads the new
  // table's deck.
  a.d.load(scenes::kOfflineTableScene);
  a.d.frame();
  EXPECT_NE(order(a), first) << "the next table draws on from the same generator";
  EXPECT_EQ(&services::ShufflingExtention::of(a.app()), &services::ShufflingExtention::of(a.app()));
}

TEST(Deal, AnUnexpectedSeatCountStartsAtOnceWithNoCards) {
  Rig r(0);
  r.d.frame();
  EXPECT_TRUE(r.gm().GAMESTARTED);
  EXPECT_TRUE(r.d.shown("TheMoneyPanel"));
  // Well past 3.3 s, the latest deal time of the other tables, so a late deal would be caught.
  r.runTo(5);
  EXPECT_TRUE(r.plate().PlayerCards.empty());
  EXPECT_TRUE(r.counters().i) << "the match never ends";
}

TEST(Deal, ATableEnteredFrozenRunsNormally) {
  // Uses a bare driver because Rig loads the scene in its constructor, leaving no moment to freeze
  // the clock first.
  headless::Driver d(setupFor({3}));
  d.app().setTimeScale(0);
  d.load(scenes::kOfflineTableScene);
  ASSERT_TRUE(d.runUntil([&] { return d.component<table::GameManager>()->GAMESTARTED; }, 4));
  EXPECT_EQ(d.app().timeScale(), 1);
}

struct Naming {
  int nameGiven;
  bool rewritten;
};

class OpponentNames : public ::testing::TestWithParam<Naming> {};

TEST_P(OpponentNames, AllFourKeysAreDrawnInTheSimulatedOnlineModeOnly) {
  const Naming c = GetParam();
  RigOptions o{2, c.nameGiven};
  // Preset values make an overwrite visible. The table has two seats, yet all four keys are
  // checked.
  o.strings = {{"AI1name", "Keep"}, {"AI2name", "Keep"}, {"AI3name", "Keep"}, {"AI4name", "Keep"}};
  Rig r(o);
  table::GiveNamesToOrphans pool;
  for (const char* key : {"AI1name", "AI2name", "AI3name", "AI4name"}) {
    const std::string name = r.prefs().getString(key);
    if (c.rewritten) {
      // The search stops short of the pool's last entry, so drawing that one would fail as well.
      EXPECT_NE(std::find(pool.text.begin(), pool.text.end() - 1, name), pool.text.end() - 1) << key << " " << name;
    } else {
      EXPECT_EQ(name, "Keep") << key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, OpponentNames, ::testing::Values(Naming{0, false}, Naming{1, true}));

TEST(OpponentNames, TheLastNameOfThePoolIsNeverDrawn) {
  engine::App app(9);
  table::GiveNamesToOrphans pool;
  EXPECT_EQ(pool.text[0], "Aaradhya");
  EXPECT_EQ(pool.text[48], "Zara");
  EXPECT_EQ(pool.text[49], "Aahva");
  EXPECT_EQ(pool.text[99], "Zuber");
  std::set<std::string> seen;
  // 20000 draws over 99 names average about 202 each, enough for every one to turn up.
  for (int k = 0; k < 20000; ++k) seen.insert(pool.draw(app));
  EXPECT_EQ(seen.count("Zuber"), 0u);
  EXPECT_EQ(seen.size(), 99u) << "every other name comes up";
}

}  // namespace
}  // namespace tabletest
