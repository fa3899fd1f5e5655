/*
 * Plays whole matches from fixed seeds through the put control and the banners, then compares the
 * stored integers with the starting profile plus the payment of the outcome.
 */
#include <map>

#include "table_rig.h"

namespace tabletest {
namespace {

struct WholeMatch {
  int seats;
  std::vector<std::uint32_t> seeds;
};

class WholeMatches : public ::testing::TestWithParam<WholeMatch> {};

// Plays each match as a player who puts whenever the turn comes and closes each banner, to
// its end; the profile then holds exactly what that end pays.
TEST_P(WholeMatches, EndWithTheProfileTheirOutcomePays) {
  const WholeMatch c = GetParam();
  int wins = 0, losses = 0;
  for (std::uint32_t seed : c.seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rig r(c.seats, 0, seed);
    const std::map<std::string, std::int32_t> before(r.prefs().ints().begin(), r.prefs().ints().end());
    r.untilDealt();
    ASSERT_TRUE(r.playUntil([&] { return !r.counters().i; }, 4000)) << "the match ends";
    std::map<std::string, std::int32_t> after(r.prefs().ints().begin(), r.prefs().ints().end());
    // Panel1 stands for a win, and the next check demands that exactly one of the two outcomes is
    // shown.
    const bool won = r.d.shown("Panel1");
    EXPECT_NE(won, r.d.shown("Messages/LossMessage"));
    std::map<std::string, std::int32_t> expected = before;
    if (won) {
      ++wins;
      expected["Coins"] += 100 * c.seats;
      expected["YourWins"] += 1;
      // Trophies is set from this match's winnings, not added to, unlike the coins and wins above.
      expected["Trophies"] = 5 * r.pile().winnings;
    } else {
      ++losses;
      EXPECT_EQ(r.counters().PlayerCardsinteger, 0);
      EXPECT_EQ(r.app().timeScale(), 0);
    }
    // A capture overwrites Winning with its own card count, which the test cannot predict, so the
    // stored value is accepted as it is.
    if (r.pile().winnings > 1 || r.prefs().findInt("Winning")) expected["Winning"] = after["Winning"];
    EXPECT_EQ(after, expected);
    // Cards already put stay in the stack and CardNo moves past them: five cards with one put
    // leave a counter of four.
    EXPECT_EQ(r.counters().PlayerCardsinteger,
              static_cast<std::int32_t>(r.plate().PlayerCards.size()) - r.buttons().CardNo)
        << "the player's counter follows the stack";
    EXPECT_EQ(r.timer().Inactive, 0) << "a player who puts in time never times out";
  }
  // The seeds must yield both outcomes, or one branch above would go unchecked.
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeMatches,
                         ::testing::Values(WholeMatch{2, {1, 2, 3, 4, 5, 6}}, WholeMatch{5, {1, 2, 3, 4, 5, 6, 7, 8}}));

}  // namespace
}  // namespace tabletest
