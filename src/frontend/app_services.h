#pragma once
#include <string_view>

#include "platform/device/device_services.h"
#include "platform/engine/app.h"

namespace frontend {

// The phone's device services, or null (small tests run without them).
inline platform::DeviceServices* deviceOf(const engine::App& app) {
  return app.service<platform::DeviceServices>();
}
// A diagnostic line on the platform's log (the App's log when there is no device).
void diagnostic(engine::App& app, std::string_view line);

}  // namespace frontend
