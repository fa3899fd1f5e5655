// pilorin-sim's room matches: whole matches to a winner, and a seed that means the same match.
#include <gtest/gtest.h>

#include "app/sim/room_match_runner.h"
#include "room/room_calls.h"

namespace {

TEST(RoomSim, ASeedPlaysTheSameMatchToTheSameWinner) {
  for (int phones : {2, 4}) {
    sim::Options o;
    o.room = true;
    o.phones = phones;
    o.seed = 11;
    o.maxSeconds = 3600;
    // Each run gets its own runner with the same options and argument, so nothing the first match
    // leaves in its runner can reach the second.
    const sim::RoomMatchResult a = sim::RoomMatchRunner(o).play(1);
    const sim::RoomMatchResult b = sim::RoomMatchRunner(o).play(1);
    EXPECT_TRUE(room::isSeatId(a.winner) || a.winner == 0);
    ASSERT_NE(a.winner, 0) << phones << " phones: the match ended";
    // Seat ids go up by 1000 from 1001, so two phones allow at most 2001 and four at most 4001.
    EXPECT_LE(a.winner, phones * 1000 + 1);
    EXPECT_GT(a.puts, 0);
    EXPECT_EQ(a.winner, b.winner);
    EXPECT_EQ(a.puts, b.puts);
    EXPECT_EQ(a.captures, b.captures);
    EXPECT_EQ(a.frames, b.frames);
    ASSERT_EQ(a.callsSent.size(), static_cast<std::size_t>(phones));
    for (long sent : a.callsSent) {
      EXPECT_GT(sent, 0) << "every phone plays its part";
      // The bound holds for each phone alone: a match of 1001 frames allows it 499 calls.
      EXPECT_LT(sent, a.frames / 2) << "calls when something happens, not in every frame";
    }
  }
}

}  // namespace
