#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The App's random source. The draws are our own over mt19937 (whose output the standard
// fixes), so one seed gives the same numbers natively and in the browser; the standard
// distributions differ between standard libraries.
class Random {
 public:
  explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
  void seed(std::uint32_t s) { gen_.seed(s); }

  // Uniform integer in [a, b); returns a when b <= a.
  std::int32_t range(std::int32_t a, std::int32_t b);
  // Uniform real in [a, b].
  float range(float a, float b);
  // Uniform integer in [0, n) for n > 0, without modulo bias.
  std::uint32_t below(std::uint32_t n);
  std::uint32_t next() { return static_cast<std::uint32_t>(gen_()); }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
