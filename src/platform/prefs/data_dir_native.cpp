/*
 * Finds or creates the directory that holds the profile, and flushes a directory's entries to
 * disk. defaultDataDir chooses an absolute path from the environment or the user database, then
 * has ensureDataDir create it. An empty path means that no usable home was found.
 */
#include "platform/prefs/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// A relative HOME is passed over like a missing one, so the result is absolute or empty.
std::string homeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  const passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_dir && *entry->pw_dir == '/') return entry->pw_dir;
  return {};
}

}  // namespace

std::string defaultDataDir() {
  std::string dir;
  // A relative XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') {
    dir = std::string(xdg) + "/pilorin";
  } else {
    std::string home = homeDir();
    if (home.empty()) return {};
    dir = home + "/.local/share/pilorin";
  }
  std::string ignored;
  ensureDataDir(dir, ignored);  // the store reports the failure when it opens the directory
  return dir;
}

bool ensureDataDir(const std::string& dir, std::string& error) {
  if (dir.empty()) {
    error = "no data directory given";
    return false;
  }
  struct stat info {};
  if (stat(dir.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    error = dir + " exists and is not a directory";
    return false;
  }
  // Create each missing component in turn, parents first.
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    // "/a/b" gives "/a", then "/a/b": the search starts at 1 to skip the root slash, and npos
    // selects the whole path.
    std::string part = dir.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // mkdir also reports EEXIST for a plain file, so only this check proves that a directory is
  // there.
  if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = dir + " is not a directory";
    return false;
  }
  return true;
}

void syncDirectory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace platform
