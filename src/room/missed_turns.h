#pragma once
#include <cstdint>

namespace room {

// The missed-turn counter of the turn display: automatic puts of this phone's seat since its
// player last pressed the put button. 54 stands for a dismissed warning, from which one more
// automatic put (55) marks the seat out just as the third would have.
namespace missed_turns {

inline constexpr std::int32_t kDismissed = 54;

enum class Outcome { None, Warning, Out };

constexpr Outcome outcome(std::int32_t count) {
  if (count == 2) return Outcome::Warning;
  if (count == 3 || count == kDismissed + 1) return Outcome::Out;
  return Outcome::None;
}

}  // namespace missed_turns

}  // namespace room
