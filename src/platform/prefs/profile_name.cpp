/*
 * Accepts a profile name only if its length and characters fit, and otherwise falls back to the
 * default.
 */
#include "platform/prefs/profile_name.h"

#include "platform/prefs/log_text.h"

namespace platform {

bool isValidProfileName(std::string_view name) {
  if (name.empty() || name.size() > MaxProfileNameLength) return false;
  for (char ch : name) {
    // Plain ASCII ranges do not depend on the locale. They also refuse ':', which separates the
    // parts of a browser item name.
    bool safe = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                ch == '-' || ch == '_';
    if (!safe) return false;
  }
  return true;
}

std::string profileNameOrDefault(std::string_view name, const PrefsLog& log) {
  if (isValidProfileName(name)) return std::string(name);
  // An empty name falls back silently; an empty log function would throw if called.
  if (!name.empty() && log) {
    log("profile: ignoring the profile name " + quotedForLog(name, 40) + " (use 1 to " +
        std::to_string(MaxProfileNameLength) + " letters, digits, '-' or '_'); using \"" +
        std::string(DefaultProfileName) + "\"");
  }
  return std::string(DefaultProfileName);
}

}  // namespace platform
