#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace room {

// Whether the seat with this identifier exists on this phone and is not out.
using SeatAvailable = std::function<bool(std::int32_t seatId)>;

// The turn after a put by `putter` in a match of `players` seats: the first available seat
// among those the rule lists for that putter, else its untested last choice; nothing when the
// turn stays where it was (a putter outside the match, or a player count outside 2..5).
std::optional<std::int32_t> nextTurn(std::int32_t putter, int players, const SeatAvailable& available);

// The turn after the player on `leaver` left while holding it: the first of the four seats that
// follow in the five-seat cycle that is available; nothing when none is.
std::optional<std::int32_t> turnAfterLeaver(std::int32_t leaver, const SeatAvailable& available);

}  // namespace room
