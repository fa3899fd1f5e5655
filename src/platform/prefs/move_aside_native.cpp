/*
 * Renames a database file and its companions to one unused base name in the same directory, then
 * syncs that directory. The base is the path plus a UTC stamp, numbered if taken. A failed rename
 * returns at once: files already moved stay moved, and movedTo is not set.
 */
#include "platform/prefs/move_aside.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/prefs/data_dir.h"

namespace platform {
namespace {

bool exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling link still counts as a taken name.
  return lstat(path.c_str(), &info) == 0;
}

bool nameIsFree(const std::string& base) {
  // rename silently replaces an existing target, so all three names must be free.
  return !exists(base) && !exists(base + "-wal") && !exists(base + "-shm");
}

}  // namespace

std::string corruptSuffix(std::time_t now) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return std::string(".corrupt-") + stamp;
}

bool moveAside(const std::string& path, std::time_t now, std::string& movedTo,
               std::string& error) {
  std::string base = path + corruptSuffix(now);
  for (int n = 2; !nameIsFree(base); ++n) {
    if (n > 1000) {
      error = "no free name next to " + path;
      return false;
    }
    base = path + corruptSuffix(now) + "-" + std::to_string(n);
  }
  // The companions go first: a stale -wal left beside a fresh file would be replayed into it.
  for (const char* companion : {"-wal", "-shm", ""}) {
    std::string from = path + companion;
    if (!exists(from)) continue;
    if (std::rename(from.c_str(), (base + companion).c_str()) != 0) {
      error = "cannot rename " + from + ": " + std::strerror(errno);
      return false;
    }
  }
  std::string::size_type slash = path.rfind('/');
  // "a/b" syncs "a", "/b" syncs "/", and a bare "b" syncs ".".
  syncDirectory(slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash));
  movedTo = base;
  return true;
}

}  // namespace platform
