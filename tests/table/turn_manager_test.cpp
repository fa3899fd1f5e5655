#include "table_rig.h"

namespace tabletest {
namespace {

struct Rotation {
  int seats;
  int nameGiven;
  std::vector<std::string> labels;  // while seat 0, 1, ... n-1 and then seat 0 again hold the turn
};

class TurnRotation : public ::testing::TestWithParam<Rotation> {};

// Ends each seat's turn by hand (the computer seats may not put before the player's first
// put), and reads who holds the turn and the label in the following frames.
TEST_P(TurnRotation, SeatOrderThenBackToThePlayerWithTheLabelOfEachSeat) {
  const Rotation c = GetParam();
  Rig r(c.seats, c.nameGiven);
  EXPECT_EQ(r.turnHolder(), 0) << "the player holds the turn from the first frame";
  EXPECT_EQ(r.d.text("TurnLabel"), "Get\nReady") << "the scene's text until the deal";
  r.untilDealt();
  r.prefs().setString("AI1name", "Kabir");
  r.prefs().setString("AI2name", "Zara");
  r.prefs().setString("AI3name", "Ira");
  r.prefs().setString("AI4name", "Ved");
  r.d.frame();

  for (int step = 0; step <= c.seats; ++step) {
    const int seat = step % c.seats;
    ASSERT_EQ(r.turnHolder(), seat) << "step " << step;
    EXPECT_EQ(r.d.text("TurnLabel"), c.labels[static_cast<std::size_t>(step)]) << "step " << step;
    if (step == c.seats) break;
    r.turns().PlayerTurn(seat);
    r.turns().PlayerTurn(seat);  // a second end of the same turn changes nothing
    EXPECT_EQ(r.turnHolder(), -1) << "nobody holds the turn until the next rotation step";
    r.d.frame();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seats, TurnRotation,
    ::testing::Values(Rotation{2, 0, {"Your\nTurn", "AI1's Turn", "Your\nTurn"}},
                      Rotation{3, 1, {"Your\nTurn", "Kabir's\nTurn", "Zara's\nTurn", "Your\nTurn"}},
                      Rotation{5, 0, {"Your\nTurn", "AI1's Turn", "AI2's Turn", "AI3's Turn", "AI4's Turn", "Your\nTurn"}},
                      Rotation{5, 1,
                               {"Your\nTurn", "Kabir's\nTurn", "Zara's\nTurn", "Ira's\nTurn", "Ved's\nTurn",
                                "Your\nTurn"}}));

TEST(TurnRotation, TheComputerSeatsTwinEndsTheTurnAlike) {
  Rig r(2);
  r.untilDealt();
  r.turns().PlayerTurn(0);
  r.d.frame();
  ASSERT_EQ(r.turnHolder(), 1);
  r.turns().AI2Turn(1);
  r.d.frame();
  EXPECT_EQ(r.turnHolder(), 0);
  for (const auto& rec : r.turns().playerGroup) EXPECT_FALSE(rec.wasturnperv);
}

}  // namespace
}  // namespace tabletest
