#pragma once
#include "platform/device/device_services.h"

namespace platform {

// The browser's device services: navigator.onLine, window.open (without handing the game's
// window to the opened page), the browser's local date, the console.
class WebDevice final : public DeviceServices {
 public:
  bool isReachable() const override;
  std::string appVersion() const override;
  std::string platformKind() const override { return "web"; }
  std::string localDateText() const override;
  std::chrono::system_clock::time_point now() const override;
  void log(std::string_view line) override;

 protected:
  void openCheckedUrl(std::string_view url) override;
  void onQuit() override;
};

}  // namespace platform
