/*
 * Gives a match's other existing seats consecutive table positions.
 */
#include "room/seat_placement.h"

#include "room/room_calls.h"

namespace room {

std::vector<SeatPlace> placeOtherSeats(std::int32_t ownSeat, int players,
                                       const std::function<bool(std::int32_t)>& exists) {
  std::vector<SeatPlace> out;
  const int own = seatIndexOfId(ownSeat);
  if (own < 0 || own >= players || players > kMaxSeats) return out;
  int position = 1;
  for (int i = 0; i < players; ++i) {
    const std::int32_t id = seatIdOfIndex(i);
    if (i == own || !exists(id)) continue;
    // Own seat 2001 among 4 players with 3001 gone gives 1001 position 1 and 4001 position 2.
    out.push_back({id, position++});
  }
  return out;
}

}  // namespace room
