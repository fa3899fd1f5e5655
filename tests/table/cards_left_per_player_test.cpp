#include <map>

#include "table_rig.h"

namespace tabletest {
namespace {

// Copies the preferences into an ordered map, so a snapshot keeps its values while the table
// writes on, and single keys can be erased before two snapshots are compared.
std::map<std::string, std::int32_t> ints(Rig& r) {
  return {r.prefs().ints().begin(), r.prefs().ints().end()};
}

TEST(MatchEnd, ThePlayersLastCardLosesTheMatchAndWritesNothing) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"K"});
  r.hand(1, {"5", "8", "9"});
  const auto before = ints(r);
  const auto strings = r.prefs().strings();
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return !r.counters().i; }, 2));
  EXPECT_TRUE(r.d.shown("GameOverThingsActual"));
  EXPECT_TRUE(r.d.shown("Messages/LossMessage"));
  for (const char* hidden : {"Messages/WinMessage", "Messages/Places", "Messages/WinsLine", "Panel1", "Panel2"})
    EXPECT_FALSE(r.d.shown(hidden)) << hidden;
  EXPECT_EQ(r.app().timeScale(), 0);
  EXPECT_FALSE(r.sound().SecondOne->enabled());
  EXPECT_EQ(r.shots("gameover"), 1);
  EXPECT_EQ(ints(r), before);
  EXPECT_EQ(r.prefs().strings(), strings);
  // Frames still run at time scale zero; an end handled again in one of them would add a second
  // clip.
  r.d.run(2);
  EXPECT_EQ(r.shots("gameover"), 1) << "handled once";
}

// A lost match names who won, as a won match names the player: the computer seat holding
// the most cards, by the label it carries at the table.
TEST(MatchEnd, ALostMatchNamesTheComputerSeatWithTheMostCards) {
  struct Case {
    const char* what;
    int nameGiven;
    std::initializer_list<const char*> ai1, ai2, ai3;
    const char* winnerLine;
  };
  for (const Case& c : {Case{"AI2 holds most", 0, {"5"}, {"5", "8", "9"}, {"2", "3"}, "AI2 Won the match"},
                        Case{"a tie goes to the seat first in turn", 0, {"5"}, {"2", "3"}, {"4", "6"}, "AI2 Won the match"},
                        Case{"AI1 holds most", 0, {"5", "8", "9", "J"}, {"2"}, {"4"}, "AI1 Won the match"},
                        Case{"named seats", 1, {"5"}, {"2"}, {"5", "8", "9", "4"}, nullptr}}) {
    SCOPED_TRACE(c.what);
    Rig r(4, c.nameGiven);
    r.untilDealt();
    r.hand(0, {"K"});
    r.hand(1, c.ai1);
    r.hand(2, c.ai2);
    r.hand(3, c.ai3);
    r.pressPut();
    ASSERT_TRUE(r.d.runUntil([&] { return !r.counters().i; }, 2));
    EXPECT_TRUE(r.d.shown("Messages/LossMessage"));
    EXPECT_TRUE(r.d.shown("WhoWon"));
    // Named seats carry the names the table drew for them.
    const std::string expected = c.winnerLine ? c.winnerLine : r.prefs().getString("AI3name") + " Won the match";
    ASSERT_NE(expected, " Won the match");
    EXPECT_EQ(r.d.text("WhoWon"), expected);
  }
}

struct Win {
  int seats;
  int winnings;
};

class MatchWin : public ::testing::TestWithParam<Win> {};

// Every computer seat holds one card; the player's put releases them and the last one to
// leave its seat wins the match for the player, a second before it lands.
TEST_P(MatchWin, ThePotOneWonMatchAndFiveTrophiesPerWinning) {
  const Win c = GetParam();
  Rig r(c.seats);
  r.untilDealt();
  r.hand(0, {"K", "K", "K"});
  // Index 0 is a filler so that the index equals the seat. The ranks differ from each other and
  // from the player's king, so no card lands on its twin; a capture would give a seat cards again.
  const char* ranks[5] = {"", "2", "3", "4", "5"};
  for (int k = 1; k < c.seats; ++k) r.hand(k, {ranks[k]});
  r.pile().winnings = c.winnings;
  const auto before = ints(r);
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return !r.counters().i; }, 10));
  // With four seats the king, the 2 and the 3 have landed and the 4 is still flying, which leaves
  // three tags.
  EXPECT_EQ(r.pile().CardsTags.size(), static_cast<std::size_t>(c.seats - 1)) << "the last card is still in the air";

  auto after = ints(r);
  EXPECT_EQ(after["Coins"], before.at("Coins") + 100 * c.seats);
  EXPECT_EQ(after["YourWins"], before.at("YourWins") + 1);
  // Win{4, 4} gives 20 trophies, next to 400 coins. Trophies is not erased from rest below, so the
  // comparison also requires that the key was absent before.
  EXPECT_EQ(after["Trophies"], 5 * c.winnings);
  after.erase("Coins");
  after.erase("YourWins");
  after.erase("Trophies");
  auto rest = before;
  rest.erase("Coins");
  rest.erase("YourWins");
  EXPECT_EQ(after, rest) << "nothing else is written";

  EXPECT_EQ(r.d.text("Panel2"), "Reward: " + std::to_string(100 * c.seats));
  EXPECT_EQ(r.d.text("WhoWon"), "Mira Won the match");
  EXPECT_TRUE(r.d.shown("GameOverThingsActual") && r.d.shown("Panel1") && r.d.shown("Panel2"));
  EXPECT_EQ(r.app().timeScale(), 1) << "the table goes on behind the end panel";
  EXPECT_FALSE(r.sound().SecondOne->enabled());
  r.d.frame();
  EXPECT_EQ(r.d.text("FirstPosition"), "Mira");
  EXPECT_EQ(r.d.text("SecondPosition"), "AI1");
  EXPECT_EQ(r.d.text("WinsLine"), "YourWins: 8");
  EXPECT_EQ(r.d.object("Messages/WinMessage")->animator()->currentState(), "GO");
}

INSTANTIATE_TEST_SUITE_P(Seats, MatchWin,
                         ::testing::Values(Win{2, 1}, Win{3, 1}, Win{4, 4}, Win{5, 2}));

TEST(MatchEnd, AfterAWinTheEndIsNotHandledAgainWhateverTheCountersDo) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"5", "K"});
  r.hand(1, {"5"});  // its last card will take the pile when it lands, after the win
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return !r.counters().i; }, 5));
  const auto won = ints(r);
  ASSERT_TRUE(r.d.runUntil([&] { return r.counters().AICardsinteger > 0; }, 3)) << "AI1 took the pile";
  // An empty player would mean a loss if the end were tested again.
  r.counters().PlayerCardsinteger = 0;
  r.d.run(1);
  auto now = ints(r);
  // The capture that follows the win writes Winning, so this key is left out on both sides.
  now.erase("Winning");
  auto expected = won;
  expected.erase("Winning");
  EXPECT_EQ(now, expected);
  EXPECT_FALSE(r.d.shown("Messages/LossMessage"));
}

TEST(MatchEnd, BothSidesOutInOneFrameIsALoss) {
  Rig r(3);
  r.untilDealt();
  // The counters are set without moving a card, so the next frame finds the losing and the winning
  // condition true together; the loss must take precedence.
  r.counters().PlayerCardsinteger = 0;
  r.counters().AICardsinteger = 0;
  r.counters().AI2Cardsinteger = 0;
  const auto coins = r.prefs().getInt("Coins");
  r.d.frame();
  EXPECT_TRUE(r.d.shown("Messages/LossMessage"));
  EXPECT_EQ(r.prefs().getInt("Coins"), coins);
}

// Five seats: AI2's last card takes the pile when it lands. Its cover shows while the card
// is in the air and hides again when the won cards come; the match goes on.
TEST(Covers, ASeatOutComesBackWhenItsLastCardCaptures) {
  Rig r(5);
  r.untilDealt();
  r.hand(0, {"K", "Q", "J"});
  // AI1 keeps its 6 after putting the 7, so its cover stays hidden while AI2 runs out.
  r.hand(1, {"7", "6"});
  r.hand(2, {"7"});
  r.hand(3, {"2", "3"});
  r.hand(4, {"4", "8"});
  r.d.frame();
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(r.d.shown("AI" + std::to_string(k) + "DeadCover"));
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return r.counters().AI2Cardsinteger == 0; }, 6));
  r.d.frame();
  EXPECT_TRUE(r.d.shown("AI2DeadCover"));
  EXPECT_FALSE(r.d.shown("AI1DeadCover"));
  ASSERT_TRUE(r.d.runUntil([&] { return r.d.shown("CaptureBanner"); }, 3));
  EXPECT_EQ(r.counters().AI2Cardsinteger, 3) << "the pile of three: K, 7, 7";
  EXPECT_FALSE(r.d.shown("AI2DeadCover")) << "back in the same frame as the capture";
  EXPECT_TRUE(r.counters().i);
}

TEST(Covers, ResetGameOverSwitchesTheEffectsBackOn) {
  Rig r(2);
  r.untilDealt();
  r.counters().GameOver2();
  ASSERT_FALSE(r.sound().SecondOne->enabled());
  r.counters().ResetGameOver();
  EXPECT_TRUE(r.sound().SecondOne->enabled());
}

}  // namespace
}  // namespace tabletest
