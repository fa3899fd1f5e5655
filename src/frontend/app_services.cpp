/*
 * Looks the device up on each call, so none is cached.
 */
#include "frontend/app_services.h"

namespace frontend {

void diagnostic(engine::App& app, std::string_view line) {
  if (auto* device = deviceOf(app))
    device->log(line);
  else
    app.log(line);
}

}  // namespace frontend
