#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// What the game asks of the phone itself: network reachability, version, platform, opening a
// web address, quitting, today's date, the log.
class DeviceServices {
 public:
  static constexpr std::size_t MaxUrlLength = 2048;

  virtual ~DeviceServices() = default;

  virtual bool isReachable() const = 0;
  virtual std::string appVersion() const = 0;
  // "web", "native", ...
  virtual std::string platformKind() const = 0;
  // Today's date in the locale's default text form: the same text all day, another the next.
  virtual std::string localDateText() const = 0;
  // Wall-clock time, for things due at a time of day (reminders).
  virtual std::chrono::system_clock::time_point now() const = 0;
  virtual void log(std::string_view line) = 0;

  // Opens an http or https address outside the game. Anything else is refused and logged;
  // returns whether the address was handed on.
  bool openUrl(std::string_view url);

  // Asks the platform to end the game; the main loop stops when it sees quitRequested().
  void quit();
  bool quitRequested() const { return quitRequested_; }

  // An absolute http(s) address of printable ASCII, at most MaxUrlLength long, with a host.
  static bool isOpenableUrl(std::string_view url);

 protected:
  virtual void openCheckedUrl(std::string_view url) = 0;
  virtual void onQuit() {}

 private:
  bool quitRequested_ = false;
};

}  // namespace platform
