#pragma once
#include "platform/device/device_services.h"

namespace platform {

// The device of native tools and bots: logs to stderr, dates from the system clock in the
// environment's locale. Addresses are only logged, never launched.
class NativeDevice final : public DeviceServices {
 public:
  explicit NativeDevice(bool reachable = true) : reachable_(reachable) {}

  bool isReachable() const override { return reachable_; }
  std::string appVersion() const override;
  std::string platformKind() const override { return "native"; }
  std::string localDateText() const override;
  std::chrono::system_clock::time_point now() const override;
  void log(std::string_view line) override;

  void setReachable(bool reachable) { reachable_ = reachable; }

 protected:
  void openCheckedUrl(std::string_view url) override;

 private:
  bool reachable_;
};

}  // namespace platform
