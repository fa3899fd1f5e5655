#include "platform/engine/random.h"

namespace engine {

std::uint32_t Random::below(std::uint32_t n) {
  if (n <= 1) return 0;
  // Reject the top sliver of the 32-bit range that would favour low values.
  const std::uint32_t limit = static_cast<std::uint32_t>(-n) % n;  // 2^32 mod n
  for (;;) {
    const std::uint32_t r = next();
    if (r >= limit) return r % n;
  }
}

std::int32_t Random::range(std::int32_t a, std::int32_t b) {
  if (b <= a) return a;
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(a) + below(span));
}

float Random::range(float a, float b) {
  const double unit = static_cast<double>(next()) / 4294967295.0;  // [0, 1] inclusive
  return static_cast<float>(a + (static_cast<double>(b) - a) * unit);
}

}  // namespace engine
