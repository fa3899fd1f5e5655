#include "platform/net/room_core/token_bucket.h"

#include <gtest/gtest.h>

namespace {

using platform::TokenBucket;

TEST(TokenBucket, AllowsABurstThenTheRate) {
  TokenBucket b(5, 2, 0);  // five at once, then two per second
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(b.take(1, 0));
  EXPECT_FALSE(b.take(1, 0));
  EXPECT_FALSE(b.take(1, 499));
  EXPECT_TRUE(b.take(1, 500));
  EXPECT_FALSE(b.take(1, 500));
  // A long pause refills only up to the burst.
  EXPECT_FALSE(b.has(5.5, 100000));
  EXPECT_TRUE(b.take(5, 100000));
  EXPECT_FALSE(b.take(1, 100000));
}

TEST(TokenBucket, AFailedTakeTakesNothing) {
  TokenBucket b(10, 0, 0);
  EXPECT_FALSE(b.take(11, 0));
  EXPECT_TRUE(b.take(10, 0));
}

}  // namespace
