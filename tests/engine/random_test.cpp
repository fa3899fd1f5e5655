/*
 * Pins down the random generator: a fixed seed must give fixed draws, integer ranges leave out
 * their upper end, and real ranges may include it. Each test seeds its own generator, so no test
 * depends on the draws of another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/random.h"

namespace {

// These numbers were drawn once with seed 20261222; the native and the web build of this
// test must both reproduce them, or a seed would mean a different game in the browser.
TEST(Random, AFixedSeedGivesTheSameDrawsOnEveryBuild) {
  engine::Random r(20261222u);
  std::vector<int> ints;
  // The reals below come from the same generator, so their values depend on these eight draws
  // coming first.
  for (int i = 0; i < 8; ++i) ints.push_back(r.range(0, 51));
  std::vector<float> reals;
  for (int i = 0; i < 3; ++i) reals.push_back(r.range(-1.0f, 1.0f));
  const std::vector<int> expectedInts = {24, 6, 31, 43, 49, 34, 3, 4};
  const std::vector<float> expectedReals = {-0.254770279f, 0.655320287f, 0.871303976f};
  EXPECT_EQ(ints, expectedInts);
  ASSERT_EQ(reals.size(), expectedReals.size());
  for (std::size_t i = 0; i < reals.size(); ++i) EXPECT_FLOAT_EQ(reals[i], expectedReals[i]);
}

TEST(Random, IntegerDrawsStayInTheHalfOpenRangeAndCoverIt) {
  struct Case {
    int a, b;
  };
  for (const Case c : {Case{0, 51}, Case{0, 2}, Case{-5, 5}, Case{3, 4}}) {
    engine::Random r(1);
    // One counter for each possible value: -5..5 has ten, and a draw of -5 lands in counter 0.
    std::vector<int> seen(static_cast<std::size_t>(c.b - c.a), 0);
    for (int i = 0; i < 20000; ++i) {
      const int v = r.range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      ++seen[static_cast<std::size_t>(v - c.a)];
    }
    // For 0..51 this is 20000 / 51 = 392, with a tolerance of 98 + 5, so counts from 289 to 495
    // pass.
    const int expected = 20000 / (c.b - c.a);
    for (int n : seen) EXPECT_NEAR(n, expected, expected * 0.25 + 5) << c.a << ".." << c.b;
  }
}

TEST(Random, EmptyRangesGiveTheirStart) {
  engine::Random r(1);
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(4, 2), 4);
}

TEST(Random, RealDrawsStayInTheClosedRange) {
  engine::Random r(9);
  // Each starts at the opposite end, so the draws must pull both across the range.
  float lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = r.range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

}  // namespace
