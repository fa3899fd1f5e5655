/*
 * Serves the device interface from the C and C++ libraries: the system clock, the environment's
 * locale and stderr.
 */
#include "platform/device/native_device.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "platform/device/app_version.h"

namespace platform {

std::string NativeDevice::appVersion() const { return std::string(buildAppVersion()); }

std::string NativeDevice::localDateText() const {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  std::ostringstream text;
  try {
    // std::locale throws before imbue runs, so the stream keeps the locale it had.
    text.imbue(std::locale(""));
  } catch (const std::runtime_error&) {
    // The environment names a locale this system lacks: the classic form still names the day.
  }
  text << std::put_time(&local, "%x");
  return text.str();
}

std::chrono::system_clock::time_point NativeDevice::now() const {
  return std::chrono::system_clock::now();
}

void NativeDevice::log(std::string_view line) {
  // The explicit length is needed because a string_view need not end in a null byte.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void NativeDevice::openCheckedUrl(std::string_view url) {
  log("device: open " + std::string(url));
}

}  // namespace platform
