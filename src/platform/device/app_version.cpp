/*
 * Hands out the build's version macro, and stops compilation when it is unset.
 */
#include "platform/device/app_version.h"

#ifndef PILORIN_APP_VERSION
#error "the build sets PILORIN_APP_VERSION"
#endif

namespace platform {

std::string_view buildAppVersion() { return PILORIN_APP_VERSION; }

}  // namespace platform
