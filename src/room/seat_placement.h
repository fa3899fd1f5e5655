#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace room {

struct SeatPlace {
  std::int32_t seatId;
  int position;  // table position 1..4; 0 is always this phone's own seat
  friend bool operator==(const SeatPlace&, const SeatPlace&) = default;
};

// Where this phone shows the other seats of a match of `players` seats: the seats 1001 up to
// players × 1000 + 1 other than its own, in ascending order, on positions 1, 2, 3, 4. A seat
// that does not exist (its player left) is skipped and the next one takes its place. Nothing
// when this phone's seat is not one of the match's.
std::vector<SeatPlace> placeOtherSeats(std::int32_t ownSeat, int players,
                                       const std::function<bool(std::int32_t)>& exists);

}  // namespace room
