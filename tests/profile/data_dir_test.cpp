// Where the native game keeps its profile when no --data-dir is given.
#include "platform/prefs/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace {

using testing_support::TempDir;

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
 public:
  // Copies the old value into a string, because the pointer from getenv may not survive the setenv
  // below. name_ stays a bare pointer, so the name must outlive this object.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value removes the variable, which lets a test tell "not set" from "set but empty".
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty old_ means the variable did not exist, so it is removed again instead of being left
  // as "".
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Gives 0 when stat fails, so a missing path cannot pass for one with mode 0700. The mask drops
// the file type bits.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

TEST(DataDir, FollowsXdgDataHomeElseHome) {
  TempDir home;
  TempDir xdg;
  ScopedEnv setHome("HOME", home.path().c_str());
  struct Case {
    const char* label;
    std::optional<std::string> xdgValue;
    std::string expected;
  };
  for (const Case& c : {Case{"absolute XDG_DATA_HOME", xdg / "share", xdg / "share/pilorin"},
                        Case{"relative XDG_DATA_HOME is ignored", std::string("rel/share"),
                             home / ".local/share/pilorin"},
                        Case{"empty XDG_DATA_HOME", std::string(""), home / ".local/share/pilorin"},
                        Case{"no XDG_DATA_HOME", std::nullopt, home / ".local/share/pilorin"}}) {
    SCOPED_TRACE(c.label);
    ScopedEnv setXdg("XDG_DATA_HOME", c.xdgValue ? c.xdgValue->c_str() : nullptr);
    EXPECT_EQ(platform::defaultDataDir(), c.expected);
    // Also proves that defaultDataDir created the directory, since modeOf gives 0 for a missing
    // one.
    EXPECT_EQ(modeOf(c.expected), 0700u);
  }
  EXPECT_EQ(modeOf(home / ".local"), 0700u);  // missing parents are created private too
}

TEST(DataDir, ExistingDirectoryKeepsItsMode) {
  TempDir dir;
  // 0755 differs from the 0700 that new directories get, so any tightening would show.
  chmod(dir.path().c_str(), 0755);
  std::string error;
  EXPECT_TRUE(platform::ensureDataDir(dir.path(), error)) << error;
  EXPECT_EQ(modeOf(dir.path()), 0755u);
}

TEST(DataDir, PathThatCannotBeADirectoryIsAnError) {
  TempDir dir;
  testing_support::writeFile(dir / "file", "x");
  for (const std::string& path : {dir / "file", dir / "file/below", std::string()}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(platform::ensureDataDir(path, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
