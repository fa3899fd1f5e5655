#pragma once
#include <string>

namespace platform {

// The directory the native game keeps its profile in when no --data-dir is given:
// $XDG_DATA_HOME/pilorin, else $HOME/.local/share/pilorin. Created (mode 0700) if missing;
// an empty result means no home directory could be found.
std::string defaultDataDir();

// Creates dir and any missing parents with mode 0700. An existing directory is left as it is.
// On failure returns false with a readable reason in error.
bool ensureDataDir(const std::string& dir, std::string& error);

// Flushes a directory's entries (a new or renamed file in it) to disk.
void syncDirectory(const std::string& dir);

}  // namespace platform
