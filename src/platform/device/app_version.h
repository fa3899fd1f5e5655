#pragma once
#include <string_view>

namespace platform {

// The version this build of the game reports (set by the build).
std::string_view buildAppVersion();

}  // namespace platform
