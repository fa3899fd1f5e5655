/*
 * Gives tests a fixed starting time and a date text taken from that clock in UTC, so the machine's
 * time zone plays no part.
 */
#include "platform/device/fake_device.h"

#include <ctime>

#include "platform/device/app_version.h"

namespace platform {

FakeDevice::FakeDevice()
    : appVersion_(buildAppVersion()), now_(Clock::from_time_t(1767268800)) {}

std::string FakeDevice::localDateText() const {
  if (dateText_) return *dateText_;
  std::time_t seconds = Clock::to_time_t(now_);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

}  // namespace platform
