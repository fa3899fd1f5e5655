#include "room/turn_order.h"

#include <array>

#include "room/room_calls.h"

namespace room {

namespace {

// One entry of the rule: seats tested in order, then a fallback taken untested. An empty entry
// leaves the turn unchanged.
struct Choice {
  std::array<std::int32_t, 4> tested;
  std::uint8_t testedCount;
  std::int32_t fallback;  // 0: the turn stays
};

constexpr Choice kStay{{}, 0, 0};

// By putter (rows, seat index) and player count 2..5 (columns).
constexpr std::array<std::array<Choice, 4>, kMaxSeats> kRule = {{
    // 1001
    {{{{}, 0, 2001},
      {{2001}, 1, 3001},
      {{2001, 3001}, 2, 4001},
      {{2001, 3001, 4001}, 3, 5001}}},
    // 2001
    {{{{}, 0, 1001},
      {{3001}, 1, 1001},
      {{3001, 4001}, 2, 1001},
      {{3001, 4001, 5001}, 3, 1001}}},
    // 3001
    {{kStay,
      {{1001}, 1, 2001},
      {{4001, 1001}, 2, 2001},
      {{4001, 5001, 1001}, 3, 2001}}},
    // 4001
    {{kStay, kStay,
      {{1001, 2001}, 2, 3001},
      {{5001, 1001, 2001, 3001}, 4, 4001}}},
    // 5001
    {{kStay, kStay, kStay,
      {{1001, 2001, 3001, 4001}, 4, 1001}}},
}};

}  // namespace

std::optional<std::int32_t> nextTurn(std::int32_t putter, int players, const SeatAvailable& available) {
  const int row = seatIndexOfId(putter);
  if (row < 0 || players < 2 || players > kMaxSeats) return std::nullopt;
  const Choice& c = kRule[static_cast<std::size_t>(row)][static_cast<std::size_t>(players - 2)];
  if (c.fallback == 0) return std::nullopt;
  for (std::size_t i = 0; i < c.testedCount; ++i)
    if (available(c.tested[i])) return c.tested[i];
  return c.fallback;
}

std::optional<std::int32_t> turnAfterLeaver(std::int32_t leaver, const SeatAvailable& available) {
  const int at = seatIndexOfId(leaver);
  if (at < 0) return std::nullopt;
  for (int step = 1; step < kMaxSeats; ++step) {
    const std::int32_t id = seatIdOfIndex((at + step) % kMaxSeats);
    if (available(id)) return id;
  }
  return std::nullopt;
}

}  // namespace room
