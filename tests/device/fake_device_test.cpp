// The test device: its date text follows its clock, and it records what the game asked of it.
#include "platform/device/fake_device.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(FakeDevice, DateTextIsTheSameAllDayAndChangesAtMidnight) {
  platform::FakeDevice device;  // 2026-01-01 12:00 UTC
  const std::string today = device.localDateText();
  EXPECT_EQ(today, "2026-01-01");
  // Noon plus 11:59 is 23:59, still the same day; the one minute after it reaches midnight.
  device.advance(11h + 59min);
  EXPECT_EQ(device.localDateText(), today);
  device.advance(1min);
  EXPECT_EQ(device.localDateText(), "2026-01-02");
  // Zero is the Unix epoch, so the clock can also be set backwards.
  device.setNow(platform::FakeDevice::Clock::from_time_t(0));
  EXPECT_EQ(device.localDateText(), "1970-01-01");
}

TEST(FakeDevice, SetDateTextOverridesTheClockUntilCleared) {
  platform::FakeDevice device;
  // Returned as given, in a form unlike the clock's own year-month-day.
  device.setDateText("22/12/2026");
  // The clock runs on beneath the fixed text: two days later the cleared device reports January
  // 3rd.
  device.advance(48h);
  EXPECT_EQ(device.localDateText(), "22/12/2026");
  device.setDateText(std::nullopt);
  EXPECT_EQ(device.localDateText(), "2026-01-03");
}

TEST(FakeDevice, RecordsReachabilityQuitAndLog) {
  platform::FakeDevice device;
  EXPECT_TRUE(device.isReachable());
  device.setReachable(false);
  EXPECT_FALSE(device.isReachable());

  EXPECT_FALSE(device.quitRequested());
  device.quit();
  // A second request is counted too, not merged with the first.
  device.quit();
  EXPECT_TRUE(device.quitRequested());
  EXPECT_EQ(device.quitCount(), 2);

  device.log("You are disconnected because of ServerTimeout");
  EXPECT_EQ(device.logLines(), std::vector<std::string>{"You are disconnected because of ServerTimeout"});
}

}  // namespace
