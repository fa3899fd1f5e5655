/*
 * Adds to a stored integer by reading, clamping and writing back.
 */
#include "profile/profile.h"

#include <algorithm>
#include <limits>

namespace profile {

std::int32_t Profile::add(IntKey key, std::int32_t delta) {
  constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
  // Widened before adding: 2147483647 plus 1 gives 2147483648, which clamps back to 2147483647.
  std::int64_t sum = std::int64_t{get(key)} + delta;
  auto value = static_cast<std::int32_t>(std::clamp(sum, low, high));
  set(key, value);
  return value;
}

}  // namespace profile
