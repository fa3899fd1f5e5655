#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.h"

namespace platform {

// The browser store is split by profile name so several players can share one browser.
// A name comes from the page address (?profile=NAME), so only 1 to 32 letters, digits,
// '-' and '_' are taken.
inline constexpr std::string_view DefaultProfileName = "default";
inline constexpr std::size_t MaxProfileNameLength = 32;

bool isValidProfileName(std::string_view name);

// name when valid; otherwise DefaultProfileName, and a non-empty rejected name is logged.
std::string profileNameOrDefault(std::string_view name, const PrefsLog& log);

}  // namespace platform
