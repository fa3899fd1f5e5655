// Where each phone shows the other seats, for every own seat and player count.
#include "room/seat_placement.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using room::SeatPlace;
using Places = std::vector<SeatPlace>;

struct PlaceCase {
  std::int32_t own;
  int players;
  // Seats within the player count whose player has left.
  std::set<std::int32_t> gone;
  // Expected pairs of seat id and table position, in the order they are returned.
  Places places;
};

TEST(SeatPlacement, OthersGoOnPositionsOneToFourInSeatOrder) {
  // Positions are handed out from 1 in rising seat order, passing over the own seat. An own id
  // beyond the player count, such as 3001 with two players, or one that is no seat id, such as
  // 1002, yields an empty list.
  const std::vector<PlaceCase> cases = {
      {1001, 2, {}, {{2001, 1}}},
      {2001, 2, {}, {{1001, 1}}},
      {3001, 2, {}, {}},
      {1001, 3, {}, {{2001, 1}, {3001, 2}}},
      {2001, 3, {}, {{1001, 1}, {3001, 2}}},
      {3001, 3, {}, {{1001, 1}, {2001, 2}}},
      {4001, 3, {}, {}},
      {1001, 4, {}, {{2001, 1}, {3001, 2}, {4001, 3}}},
      {2001, 4, {}, {{1001, 1}, {3001, 2}, {4001, 3}}},
      {3001, 4, {}, {{1001, 1}, {2001, 2}, {4001, 3}}},
      {4001, 4, {}, {{1001, 1}, {2001, 2}, {3001, 3}}},
      {5001, 4, {}, {}},
      {1001, 5, {}, {{2001, 1}, {3001, 2}, {4001, 3}, {5001, 4}}},
      {2001, 5, {}, {{1001, 1}, {3001, 2}, {4001, 3}, {5001, 4}}},
      {3001, 5, {}, {{1001, 1}, {2001, 2}, {4001, 3}, {5001, 4}}},
      {4001, 5, {}, {{1001, 1}, {2001, 2}, {3001, 3}, {5001, 4}}},
      {5001, 5, {}, {{1001, 1}, {2001, 2}, {3001, 3}, {4001, 4}}},
      // a seat whose player left is skipped; the next takes its place
      {1001, 4, {3001}, {{2001, 1}, {4001, 2}}},
      {5001, 5, {1001, 2001}, {{3001, 1}, {4001, 2}}},
      {1001, 1, {}, {}},
      {1002, 3, {}, {}},
  };
  for (const PlaceCase& c : cases) {
    // This answers true for any id not listed as gone, even 4001 in a room of three, so the player
    // count alone must keep such seats out of the result.
    auto exists = [&](std::int32_t id) { return !c.gone.count(id); };
    EXPECT_EQ(room::placeOtherSeats(c.own, c.players, exists), c.places) << "own " << c.own << ", " << c.players;
  }
}

}  // namespace
