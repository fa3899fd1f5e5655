// The room's turn rule, for every putter, player count and set of unavailable seats.
#include "room/turn_order.h"

#include <gtest/gtest.h>

#include <set>

#include "room/room_calls.h"

namespace {

using room::nextTurn;
using room::turnAfterLeaver;

room::SeatAvailable availableExcept(std::set<std::int32_t> gone) {
  return [gone](std::int32_t id) { return !gone.count(id); };
}

struct TurnCase {
  std::int32_t putter;
  int players;
  std::set<std::int32_t> unavailable;
  std::optional<std::int32_t> next;
};

TEST(TurnOrder, FollowsTheRuleForEveryPutterCountAndOutSet) {
  const std::vector<TurnCase> cases = {
      // two seats: the other seat, untested
      {1001, 2, {}, 2001}, {2001, 2, {}, 1001}, {1001, 2, {2001}, 2001},
      {3001, 2, {}, std::nullopt}, {4001, 2, {}, std::nullopt}, {5001, 2, {}, std::nullopt},
      // three seats
      {1001, 3, {}, 2001}, {1001, 3, {2001}, 3001}, {1001, 3, {2001, 3001}, 3001},
      {2001, 3, {}, 3001}, {2001, 3, {3001}, 1001},
      {3001, 3, {}, 1001}, {3001, 3, {1001}, 2001}, {3001, 3, {2001}, 1001},
      {4001, 3, {}, std::nullopt}, {5001, 3, {}, std::nullopt},
      // four seats
      {1001, 4, {}, 2001}, {1001, 4, {2001}, 3001}, {1001, 4, {2001, 3001}, 4001},
      {1001, 4, {2001, 3001, 4001}, 4001},
      {2001, 4, {3001}, 4001}, {2001, 4, {3001, 4001}, 1001},
      {3001, 4, {}, 4001}, {3001, 4, {4001}, 1001}, {3001, 4, {4001, 1001}, 2001},
      {4001, 4, {}, 1001}, {4001, 4, {1001}, 2001}, {4001, 4, {1001, 2001}, 3001},
      {5001, 4, {}, std::nullopt},
      // five seats
      {1001, 5, {2001, 3001, 4001}, 5001}, {2001, 5, {3001, 4001, 5001}, 1001},
      {3001, 5, {4001, 5001, 1001}, 2001}, {3001, 5, {4001}, 5001},
      {4001, 5, {}, 5001}, {4001, 5, {5001, 1001, 2001}, 3001},
      {4001, 5, {5001, 1001, 2001, 3001}, 4001},  // nobody else: the untested last choice
      {5001, 5, {}, 1001}, {5001, 5, {1001}, 2001}, {5001, 5, {1001, 2001, 3001}, 4001},
      {5001, 5, {1001, 2001, 3001, 4001}, 1001},
      // edge cases named for the room game
      {2001, 5, {4001, 5001, 1001}, 3001},
      {3001, 5, {4001, 5001, 1001}, 2001},
      // no such putter, or a count outside 2..5
      {1002, 4, {}, std::nullopt}, {0, 3, {}, std::nullopt}, {1001, 1, {}, std::nullopt},
      {1001, 6, {}, std::nullopt},
  };
  for (const TurnCase& c : cases) {
    EXPECT_EQ(nextTurn(c.putter, c.players, availableExcept(c.unavailable)), c.next)
        << "putter " << c.putter << ", " << c.players << " seats, " << c.unavailable.size() << " unavailable";
  }
}

// In every state of a running match (the putter and at least one other seat available) the
// rule gives the first available seat after the putter in the cycle of the match's seats.
TEST(TurnOrder, IsTheNextAvailableSeatInTheCycleWhileTheMatchRuns) {
  for (int n = 2; n <= 5; ++n) {
    for (int putter = 0; putter < n; ++putter) {
      for (unsigned mask = 0; mask < (1u << n); ++mask) {
        if (mask & (1u << putter)) continue;
        if (__builtin_popcount(mask) >= n - 1) continue;  // nobody else left: the end
        std::set<std::int32_t> gone;
        for (int i = 0; i < n; ++i)
          if (mask & (1u << i)) gone.insert(room::seatIdOfIndex(i));
        int expect = putter;
        do expect = (expect + 1) % n;
        while (mask & (1u << expect));
        EXPECT_EQ(nextTurn(room::seatIdOfIndex(putter), n, availableExcept(gone)), room::seatIdOfIndex(expect))
            << n << " seats, putter " << putter << ", mask " << mask;
      }
    }
  }
}

TEST(TurnOrder, PassesALeaversTurnToTheNextAvailableSeatOfTheFiveSeatCycle) {
  const std::vector<TurnCase> cases = {
      {2001, 4, {2001, 3001, 5001}, 4001},  // 3001 out, 5001 never played
      {5001, 5, {5001}, 1001},
      {4001, 5, {4001, 5001, 1001}, 2001},
      {1001, 2, {1001, 3001, 4001, 5001}, 2001},
      {1001, 2, {1001, 2001, 3001, 4001, 5001}, std::nullopt},
      {999, 2, {}, std::nullopt},
  };
  for (const TurnCase& c : cases)
    EXPECT_EQ(turnAfterLeaver(c.putter, availableExcept(c.unavailable)), c.next) << "leaver " << c.putter;
}

}  // namespace
