#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/device_services.h"

namespace platform {

// A device for tests: reachability, version, platform kind, clock and date text are set by the
// test; opened addresses, quit requests and log lines are recorded.
class FakeDevice final : public DeviceServices {
 public:
  using Clock = std::chrono::system_clock;

  // Starts at 2026-01-01 12:00:00 UTC, reachable, with the build's version.
  FakeDevice();

  bool isReachable() const override { return reachable_; }
  std::string appVersion() const override { return appVersion_; }
  std::string platformKind() const override { return platformKind_; }
  // The text set by setDateText, else the clock's UTC date as YYYY-MM-DD.
  std::string localDateText() const override;
  Clock::time_point now() const override { return now_; }
  void log(std::string_view line) override { logLines_.emplace_back(line); }

  void setReachable(bool reachable) { reachable_ = reachable; }
  void setAppVersion(std::string version) { appVersion_ = std::move(version); }
  void setPlatformKind(std::string kind) { platformKind_ = std::move(kind); }
  void setDateText(std::optional<std::string> text) { dateText_ = std::move(text); }
  void setNow(Clock::time_point now) { now_ = now; }
  void advance(Clock::duration step) { now_ += step; }

  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  const std::vector<std::string>& logLines() const { return logLines_; }
  int quitCount() const { return quitCount_; }

 protected:
  void openCheckedUrl(std::string_view url) override { openedUrls_.emplace_back(url); }
  void onQuit() override { ++quitCount_; }

 private:
  bool reachable_ = true;
  std::string appVersion_;
  std::string platformKind_ = "native";
  std::optional<std::string> dateText_;
  Clock::time_point now_;
  std::vector<std::string> openedUrls_;
  std::vector<std::string> logLines_;
  int quitCount_ = 0;
};

}  // namespace platform
