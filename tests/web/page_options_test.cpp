/*
 * Checks how a query string becomes page options. An accepted value is stored; a rejected one
 * leaves the default in place and adds one entry to the problems.
 */
#include "platform/web/page_options.h"

#include <gtest/gtest.h>

namespace {

using platform::web::PageOptions;

TEST(PageOptions, ReadsSpeedAndSeedWithinTheirBounds) {
  struct Case {
    const char* query;
    int speed;
    std::optional<std::uint32_t> seed;
    std::size_t problems;
  };
  // 4294967295 is the largest 32-bit seed, and one more is rejected rather than wrapped to 0.
  // Values are not percent-decoded, so %31 is refused although it encodes the digit 1. When a name
  // is repeated the last value wins, and names such as profile are passed over without a problem.
  const Case cases[] = {
      {"", 1, std::nullopt, 0},
      {"?", 1, std::nullopt, 0},
      {"?speed=5&seed=42", 5, 42u, 0},
      {"seed=4294967295&speed=20", 20, 4294967295u, 0},
      {"?profile=ann&seed=0", 1, 0u, 0},
      {"?speed=21", 1, std::nullopt, 1},
      {"?speed=0", 1, std::nullopt, 1},
      {"?speed=-3", 1, std::nullopt, 1},
      {"?speed=2.5", 1, std::nullopt, 1},
      {"?speed=", 1, std::nullopt, 1},
      {"?speed", 1, std::nullopt, 1},
      {"?seed=4294967296", 1, std::nullopt, 1},
      {"?seed=12abc&speed=3", 3, std::nullopt, 1},
      {"?seed=%31", 1, std::nullopt, 1},
      {"?speed=3&speed=4", 4, std::nullopt, 0},
      {"?&&speed=2&", 2, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const PageOptions o = PageOptions::parse(c.query);
    EXPECT_EQ(o.speed, c.speed) << c.query;
    EXPECT_EQ(o.seed, c.seed) << c.query;
    EXPECT_EQ(o.problems.size(), c.problems) << c.query;
  }
}

TEST(PageOptions, ARejectedValueIsEchoedShortAndPrintable) {
  const std::string longValue(200, '9');
  // The long value must come back cut, with dots to show it, and the two unprintable bytes must
  // each come back as a question mark.
  const PageOptions o = PageOptions::parse("?seed=" + longValue + "&speed=\x01\x7f");
  ASSERT_EQ(o.problems.size(), 2u);
  EXPECT_LT(o.problems[0].size(), 120u);
  EXPECT_NE(o.problems[0].find("..."), std::string::npos);
  EXPECT_NE(o.problems[1].find("speed=??"), std::string::npos);
}

TEST(PageOptions, ARoomNumberFromAnInvitationIsOneToFiveDigits) {
  struct Case {
    const char* query;
    const char* room;
    std::size_t problems;
  };
  // The room stays text, and an empty string means that none was accepted.
  const Case cases[] = {
      {"?room=48213", "48213", 0},
      {"?profile=bob&room=7", "7", 0},
      {"?room=", "", 1},
      {"?room=123456", "", 1},
      {"?room=12a45", "", 1},
      {"?room=%2012", "", 1},
      {"?room=-1234", "", 1},
  };
  for (const Case& c : cases) {
    const PageOptions o = PageOptions::parse(c.query);
    EXPECT_EQ(o.room, c.room) << c.query;
    EXPECT_EQ(o.problems.size(), c.problems) << c.query;
  }
}

}  // namespace
