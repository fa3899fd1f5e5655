#include "frontend/front_end_settings.h"

#include "platform/engine/app.h"

namespace frontend {

const FrontEndSettings& FrontEndSettings::of(const engine::App& app) {
  static const FrontEndSettings fallback;  // constant: the same defaults for every App
  const FrontEndSettings* provided = app.service<FrontEndSettings>();
  return provided ? *provided : fallback;
}

}  // namespace frontend
