// The simulated matchmaking scene.
#include "front_end_fixture.h"

namespace fetest {
namespace {

// Each test stores a PlayerScene position, opens the simulated matchmaking scene and steps the
// app's clock, then checks the text shown or the scene that follows.
class MatchMaking : public FrontEnd {};

TEST_F(MatchMaking, TheTextCyclesOneSecondEach) {
  profile.set(profile::PlayerScene, 4);
  open("MatchMakingScene");
  const char* texts[] = {"MATCHMAKING", "MATCHMAKING.", "MATCHMAKING..", "MATCHMAKING..."};
  run(0.5);
  // Samples fall at 0.5 s, 1.5 s and so on, away from the whole-second changes. At i = 4 the index
  // wraps to the bare text, and the last sample at 5.5 s comes before the earliest departure.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(text("MatchmakingText"), texts[i % 4]) << "second " << i;
    run(1.0);
  }
}

TEST_F(MatchMaking, MovesToTheStoredTableBetweenSixAndTenSeconds) {
  double earliest = 99, latest = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    app.random().seed(seed);
    profile.set(profile::PlayerScene, 4);
    app.loadScene("MatchMakingScene");
    frame();
    const double start = app.time();
    while (scene() == "MatchMakingScene" && app.time() - start < 12) frame(1, 0.05f);
    ASSERT_EQ(scene(), "OnlineTable");
    const double took = app.time() - start;
    earliest = std::min(earliest, took);
    latest = std::max(latest, took);
  }
  EXPECT_GE(earliest, 6.0);
  // The margin of 0.15 s is three of the 0.05 s steps, since a move is noticed a little after it
  // falls due.
  EXPECT_LE(latest, 10.0 + 0.15);
  EXPECT_LT(earliest, 7.0) << "the wait spreads over the range";
  EXPECT_GT(latest, 9.0);
}

TEST_F(MatchMaking, APositionWithNoSceneLeadsBackToTheMenu) {
  profile.set(profile::PlayerScene, 42);
  open("MatchMakingScene");
  run(10.5);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(count(device.logLines(), "matchmaking: no scene at position 42"), 1);
}

}  // namespace
}  // namespace fetest
