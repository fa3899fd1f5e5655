// The profile name taken from the page address: only safe, bounded names are used.
#include "platform/prefs/profile_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs each name through profileNameOrDefault and checks both the name used and whether a line was
// logged. An empty name gives the default silently; any other refused name is reported once.
TEST(ProfileName, OnlySafeBoundedNamesAreTaken) {
  struct Case {
    std::string name;
    std::string used;
    bool logged;
  };
  // The 32 and 33 character names fix the length limit from both sides. "name\n" shows that a
  // trailing newline counts as part of the name.
  const std::vector<Case> cases = {
      {"alice", "alice", false},
      {"Player_2-b", "Player_2-b", false},
      {std::string(32, 'a'), std::string(32, 'a'), false},
      {"", "default", false},  // no option given is not a mistake
      {std::string(33, 'a'), "default", true},
      {"a:b", "default", true},  // would reach into another profile's items
      {"a b", "default", true},
      {"../x", "default", true},
      {"name\n", "default", true},
      {"Zoë", "default", true},
      {"<script>", "default", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    EXPECT_EQ(platform::profileNameOrDefault(c.name, [&](std::string_view line) { log.emplace_back(line); }),
              c.used);
    // Stops here on a mismatch, because log[0] is read next.
    ASSERT_EQ(log.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_NE(log[0].find("using \"default\""), std::string::npos) << log[0];
    }
  }
}

TEST(ProfileName, RejectedNameIsLoggedSafely) {
  std::vector<std::string> log;
  // The name is 210 characters long, so a log line under 200 can only hold part of it.
  platform::profileNameOrDefault("evil\n\x1b[31m" + std::string(200, 'x'),
                                 [&](std::string_view line) { log.emplace_back(line); });
  ASSERT_EQ(log.size(), 1u);
  // A raw newline would break one message into two lines, and a raw escape character could change
  // the terminal's colours.
  EXPECT_EQ(log[0].find('\n'), std::string::npos);
  EXPECT_EQ(log[0].find('\x1b'), std::string::npos);
  EXPECT_LT(log[0].size(), 200u);
}

}  // namespace
