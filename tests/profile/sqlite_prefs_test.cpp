// The native store's file handling: durability, ownership, damaged and unusable files, and
// writes that fail while the game runs.
#include "platform/prefs/sqlite_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"

namespace {

using testing_support::ChildChecks;
using testing_support::readFile;
using testing_support::runInChild;
using testing_support::TempDir;
using testing_support::writeFile;

// Collects what a store reports. It must outlive the store that uses its sink, because the sink
// keeps this object's address and closing a store can still log.
struct LogLines {
  platform::PrefsLog sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
  // Looks for part of a line, so tests can name the cause without repeating the whole message.
  bool contains(const std::string& text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Joins the lines for failure messages. An empty result means that nothing was logged.
  std::string all() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  std::vector<std::string> lines;
};

std::string profilePath(const TempDir& dir) { return dir / platform::SqlitePrefs::FileName; }

// Files in dir that were moved aside, by name.
std::vector<std::string> movedAside(const std::string& dir) {
  // Matches the fixed prefix, a stamp of eight digits, T, six digits and Z, then an optional
  // number and an optional -wal or -shm ending.
  static const std::regex name(R"(profile\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?(-wal|-shm)?)");
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string file = entry.path().filename().string();
    // regex_match needs the whole name to fit, so the live profile.db is not counted.
    if (std::regex_match(file, name)) found.push_back(file);
  }
  // The directory is listed in no particular order. Sorting puts a moved file before its
  // companions, whose names only add an ending, and the damage test relies on that.
  std::sort(found.begin(), found.end());
  return found;
}

// A profile as the game leaves it, big enough to span many pages of the file.
void makeRealProfile(const TempDir& dir) {
  // Closes at the end of the function, so callers can cut or alter a file that no store holds
  // open.
  platform::SqlitePrefs store(dir.path(), {});
  store.setInt("Coins", 500);
  store.setString("PlayerName", "Ann");
  for (int i = 0; i < 300; ++i) store.setString("filler" + std::to_string(i), std::string(100, 'f'));
}

// Runs SQL on a connection of its own. sqlite3_open creates a missing file, which the cases with
// another program's tables depend on.
void rawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

// Reads an integer with a connection of its own, as another process would.
std::int64_t rawReadInt(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  std::int64_t value = -1;
  // Opens without the create flag, so a missing profile gives -1 here and not a new empty file.
  // The same -1 comes back when the key has no integer row.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1 AND type = 'i'", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    // The statement must be finalized first, as sqlite3_close refuses a connection that still has
    // one.
    sqlite3_finalize(stmt);
  }
  // Also needed after a failed open, which can still leave a handle to release.
  sqlite3_close(db);
  return value;
}

// Writes in a child process that never closes its store, then looks at the file from outside.
TEST(SqlitePrefsDurability, WriteIsOnDiskWhenTheCallReturns) {
  TempDir dir;
  std::string failures = runInChild([&](ChildChecks& checks) {
    // Never closed: the child ends right after the calls return, like a killed game.
    auto* store = new platform::SqlitePrefs(dir.path(), {});
    checks.check(store->isPersistent(), "store opened");
    store->setInt("Coins", 1234);
    store->setString("PlayerName", "Dee");
  });
  EXPECT_EQ(failures, "");
  // Read with plain SQLite before any new store opens the file, so the value cannot owe its
  // presence to work done by SqlitePrefs on opening.
  EXPECT_EQ(rawReadInt(profilePath(dir), "Coins"), 1234);

  LogLines log;
  platform::SqlitePrefs reopened(dir.path(), log.sink());
  EXPECT_EQ(reopened.getInt("Coins"), 1234);
  EXPECT_EQ(reopened.getString("PlayerName"), "Dee");
  // A profile that was never closed must open like any other, with no complaint.
  EXPECT_EQ(log.all(), "");
}

TEST(SqlitePrefsDurability, FileIsInWriteAheadMode) {
  TempDir dir;
  { platform::SqlitePrefs store(dir.path(), {}); store.setInt("Coins", 1); }
  sqlite3* db = nullptr;
  // Write-ahead mode is recorded in the database file, so a new connection still sees it after the
  // store has closed.
  ASSERT_EQ(sqlite3_open(profilePath(dir).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST(SqlitePrefsOwnership, SecondCopyOnTheSameFileChangesNothingOnDisk) {
  TempDir dir;
  LogLines firstLog;
  // Stays open while the child runs, so the child's store meets a file that is in use.
  auto first = std::make_unique<platform::SqlitePrefs>(dir.path(), firstLog.sink());
  first->setInt("Coins", 10);

  std::string failures = runInChild([&](ChildChecks& checks) {
    LogLines log;
    {
      // Kept in an inner block because the list of lost changes is logged on closing, and the
      // checks below need it.
      platform::SqlitePrefs second(dir.path(), log.sink());
      checks.check(!second.isPersistent(), "second copy is not persistent");
      second.setInt("Coins", 99);
      checks.check(second.getInt("Coins") == 99, "second copy still works in memory");
    }
    checks.check(log.contains("another copy of the game"), "log names the cause: " + log.all());
    checks.check(log.contains("1 changes of this run were not saved"), "log lists the loss: " + log.all());
  });
  EXPECT_EQ(failures, "");
  // A file in use is not a damaged one, so it must stay where it is.
  EXPECT_TRUE(movedAside(dir.path()).empty());

  EXPECT_EQ(first->getInt("Coins"), 10);
  // The first store has to go on saving after the second has come and gone.
  first->setInt("Trophies", 5);
  // Closes the owner, so that the next store can take the file over.
  first.reset();
  platform::SqlitePrefs reopened(dir.path(), {});
  EXPECT_EQ(reopened.getInt("Coins"), 10);
  EXPECT_EQ(reopened.getInt("Trophies"), 5);
  EXPECT_EQ(firstLog.all(), "");
}

// A way to spoil a profile and the cause the log should give for it. make receives an empty
// directory and leaves the unusable file there.
struct DamagedFile {
  const char* label;
  std::function<void(const TempDir&)> make;
  const char* reason;  // what the log gives as the cause
};

std::vector<DamagedFile> damagedFiles() {
  return {
      {"random bytes with a stale log beside",
       [](const TempDir& dir) {
         // The fixed seed gives the same bytes on each run, so a failure can be repeated.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& byte : bytes) byte = static_cast<char>(random());
         writeFile(profilePath(dir), bytes);
         // A log left behind must move together with its database, or SQLite would find it beside
         // the fresh file of the same name.
         writeFile(profilePath(dir) + "-wal", "stale write-ahead log");
       },
       "not a database"},
      {"text file", [](const TempDir& dir) { writeFile(profilePath(dir), "Coins=500\n"); },
       "not a database"},
      {"cut to 50 bytes",
       [](const TempDir& dir) {
         makeRealProfile(dir);
         // Shorter than the 100-byte header that starts every SQLite file.
         std::filesystem::resize_file(profilePath(dir), 50);
       },
       "malformed"},
      {"cut in half",
       [](const TempDir& dir) {
         makeRealProfile(dir);
         // Here the header survives and the later pages are gone, so looking at the start of the
         // file is not enough to notice the damage.
         std::filesystem::resize_file(profilePath(dir), std::filesystem::file_size(profilePath(dir)) / 2);
       },
       "malformed"},
      {"another program's database",
       [](const TempDir& dir) {
         // A sound database, but not a profile. It is moved aside whole, so the other program's
         // data is not lost.
         rawExec(profilePath(dir), "CREATE TABLE scores (name, points); INSERT INTO scores VALUES ('a', 1)");
       },
       "some other program"},
      {"a table named like ours with other columns",
       [](const TempDir& dir) {
         // The table name alone does not make a file a profile; its columns have to match as well.
         rawExec(profilePath(dir), "CREATE TABLE prefs (k, v); INSERT INTO prefs VALUES ('Coins', 500)");
       },
       "some other program"},
      {"our file with a table added",
       [](const TempDir& dir) {
         makeRealProfile(dir);
         // The profile's own table is still intact here, but an additional table is enough for the
         // file to be refused.
         rawExec(profilePath(dir), "CREATE TABLE extra (x)");
       },
       "not the profile's"},
      {"a newer profile format",
       [](const TempDir& dir) {
         makeRealProfile(dir);
         // user_version is a number SQLite keeps in the file for the application's use. The log
         // repeats it as the unknown format.
         rawExec(profilePath(dir), "PRAGMA user_version = 2");
       },
       "unknown profile format 2"},
  };
}

// Takes each damaged file through the same steps: note its bytes, open a store on it, find the
// moved copy, compare, then open the fresh profile again.
TEST(SqlitePrefsDamage, DamagedFileIsMovedAsideAndAFreshProfileStarts) {
  for (const DamagedFile& damaged : damagedFiles()) {
    SCOPED_TRACE(damaged.label);
    TempDir dir;
    damaged.make(dir);
    // Read before the store opens, as the moved file has to match these bytes exactly.
    const std::string original = readFile(profilePath(dir));
    const bool hadLog = std::filesystem::exists(profilePath(dir) + "-wal");
    const std::string originalLog = hadLog ? readFile(profilePath(dir) + "-wal") : "";

    LogLines log;
    {
      platform::SqlitePrefs store(dir.path(), log.sink());
      EXPECT_TRUE(store.isPersistent());
      // Several of the files were made with Coins at 500, so 0 shows that nothing was carried
      // over.
      EXPECT_EQ(store.getInt("Coins"), 0);
      store.setInt("Coins", 77);
    }
    std::vector<std::string> moved = movedAside(dir.path());
    // Stops here if nothing was moved, because moved[0] is used next.
    ASSERT_FALSE(moved.empty()) << log.all();
    const std::string& main = moved[0];  // sorted: the companions' names extend it
    for (const std::string& file : moved) {
      EXPECT_TRUE(file == main || file == main + "-wal" || file == main + "-shm") << file;
    }
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
    EXPECT_TRUE(readFile(dir / main) == original) << "moved file was changed";
    if (hadLog) {
      ASSERT_TRUE(std::filesystem::exists(dir / (main + "-wal")));
      EXPECT_EQ(readFile(dir / (main + "-wal")), originalLog);
    }
    // One damaged file gives one message, holding both the cause and the new path.
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find(damaged.reason), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("moved it aside to " + (dir / main)), std::string::npos)
        << log.lines[0];

    LogLines reopenLog;
    platform::SqlitePrefs reopened(dir.path(), reopenLog.sink());
    // The replacement has to be a full profile that saves and reopens without another complaint.
    EXPECT_EQ(reopened.getInt("Coins"), 77);
    EXPECT_EQ(reopenLog.all(), "");
  }
}

// The rounds follow each other quickly, so two moved files can get the same time stamp. Each must
// still end up under its own name, with its own contents.
TEST(SqlitePrefsDamage, RepeatedDamageNeverOverwritesAnEarlierMovedFile) {
  TempDir dir;
  for (const char* garbage : {"first damaged file", "second damaged file", "third one"}) {
    writeFile(profilePath(dir), garbage);
    LogLines log;
    platform::SqlitePrefs store(dir.path(), log.sink());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(log.contains("moved it aside")) << log.all();
  }
  std::vector<std::string> contents;
  for (const std::string& file : movedAside(dir.path())) contents.push_back(readFile(dir / file));
  // Sorted by contents, because the order of the file names need not match the order of the
  // rounds.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first damaged file", "second damaged file", "third one"}));
}

// What a file or directory that cannot be used must leave behind: the store runs in memory,
// says so, and touches nothing on disk.
void expectMemoryOnly(ChildChecks& checks, const std::string& dataDir, const std::string& cause) {
  // Declared outside the block so that it outlives the store and also holds what is logged on
  // closing.
  LogLines log;
  {
    platform::SqlitePrefs store(dataDir, log.sink());
    checks.check(!store.isPersistent(), "store is not persistent");
    store.setInt("Coins", 5);
    store.setString("PlayerName", "Eve");
    checks.check(store.getInt("Coins") == 5 && store.getString("PlayerName") == "Eve",
                 "changes are kept for the run");
  }
  // Shows the whole log on failure, since the cause may have been reported in other words.
  checks.check(log.contains(cause), "log names the cause '" + cause + "': " + log.all());
  checks.check(log.contains("nothing will be saved"), "log says nothing is saved: " + log.all());
}

TEST(SqlitePrefsUnusable, WrongKindOfPathIsReportedAndLeftAlone) {
  TempDir dir;
  writeFile(dir / "plain-file", "mine");
  // Puts a directory where the profile file belongs, so the data directory is fine but the file
  // cannot be opened.
  std::filesystem::create_directories(dir / "holder/profile.db");
  struct Case {
    const char* label;
    std::string dataDir;
    const char* cause;
  };
  for (const Case& c : {Case{"data dir is a file", dir / "plain-file", "is not a directory"},
                        Case{"data dir below a file", dir / "plain-file/sub", "cannot create"},
                        Case{"profile file is a directory", dir / "holder", "cannot use"}}) {
    SCOPED_TRACE(c.label);
    // Used here only to collect results. These cases change nothing in the process itself, so they
    // need no child.
    ChildChecks checks;
    expectMemoryOnly(checks, c.dataDir, c.cause);
    EXPECT_EQ(checks.failures(), "");
  }
  EXPECT_EQ(readFile(dir / "plain-file"), "mine");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "holder/profile.db"));
  EXPECT_TRUE(movedAside(dir / "holder").empty());
}

TEST(SqlitePrefsUnusable, FilesWithoutPermissionAreReportedAndLeftAlone) {
  struct Case {
    const char* label;
    mode_t dirMode;
    mode_t fileMode;
    const char* cause;
  };
  // Mode 0000 on the directory hides the file, and on the file it forbids opening it. 0555 with
  // 0444 still allows reading, so that case must be recognised by the refusal to write.
  for (const Case& c : {Case{"directory closed", 0000, 0644, "unable to open"},
                        Case{"file closed", 0777, 0000, "unable to open"},
                        Case{"file and directory read-only", 0555, 0444, "read-only"}}) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The child may run as another user, who has to pass through this directory to reach data.
    chmod(dir.path().c_str(), 0755);
    std::string data = dir / "data";
    std::filesystem::create_directory(data);
    { platform::SqlitePrefs store(data, {}); store.setInt("Coins", 500); }
    // Taken while the file can still be read, before the modes are changed.
    const std::string original = readFile(data + "/profile.db");
    // The file comes first: once the directory is closed, this path can no longer be reached
    // without root.
    chmod((data + "/profile.db").c_str(), c.fileMode);
    chmod(data.c_str(), c.dirMode);

    // Runs in a child because giving up root cannot be undone. The group is changed before the
    // user, since after setuid the right to change it is gone.
    std::string failures = runInChild([&](ChildChecks& checks) {
      // Permissions mean nothing to root: run as nobody.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        checks.check(false, "could not drop root");
        return;
      }
      expectMemoryOnly(checks, data, c.cause);
    });
    EXPECT_EQ(failures, "");
    // Opens the directory again so that this process can look inside it.
    chmod(data.c_str(), 0700);
    EXPECT_EQ(readFile(data + "/profile.db"), original);
    EXPECT_TRUE(movedAside(data).empty());
  }
}

// A limit on file size makes the disk refuse the next big write, as a full disk would.
void limitFileSize(rlim_t bytes) {
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Lowers only the soft limit. The hard limit stays as it was, so liftFileSizeLimit can raise the
  // soft one again without special rights.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Undoes limitFileSize by raising the soft limit to the hard one, after which large writes succeed
// again.
void liftFileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(SqlitePrefsWriteFailure, FailedWriteIsKeptLoggedAndSavedWhenTheDiskRecovers) {
  TempDir dir;
  const std::string big(300000, 'b');
  // The limit applies to the whole process, so it is set in a child and cannot disturb other
  // tests.
  std::string failures = runInChild([&](ChildChecks& checks) {
    LogLines log;
    auto* store = new platform::SqlitePrefs(dir.path(), log.sink());
    store->setInt("Coins", 1);

    limitFileSize(64 * 1024);
    // 300,000 bytes cannot fit in a file limited to 65,536, so this write is refused. Coins was
    // saved before the limit was set.
    store->setString("Big", big);
    checks.check(store->getString("Big") == big, "the refused value still reads back in the run");
    checks.check(store->unsavedCount() == 1, "one change unsaved");
    checks.check(log.contains("could not save \"Big\""), "failure logged: " + log.all());
    store->setInt("Coins", 2);
    checks.check(store->getInt("Coins") == 2, "later writes still read back");
    // Still only the line about "Big": the write of Coins in between must not add a second one.
    checks.check(log.lines.size() == 1, "repeated failures are not logged again: " + log.all());

    liftFileSizeLimit();
    // This write is what makes the store try "Big" again, so unsavedCount falls to 0 without
    // another call for that key.
    store->setInt("Coins", 3);
    checks.check(store->unsavedCount() == 0, "the refused change was saved on the next write");
    checks.check(log.contains("works again"), "recovery logged: " + log.all());
    // Ends without closing: what was reported saved must be on disk.
  });
  EXPECT_EQ(failures, "");
  platform::SqlitePrefs reopened(dir.path(), {});
  EXPECT_EQ(reopened.getInt("Coins"), 3);
  // All 300,000 characters must have reached the file, not only a record that they were written.
  EXPECT_EQ(reopened.getString("Big"), big);
}

TEST(SqlitePrefsWriteFailure, ChangesStillUnsavedAtCloseAreListed) {
  TempDir dir;
  std::string failures = runInChild([&](ChildChecks& checks) {
    LogLines log;
    {
      platform::SqlitePrefs store(dir.path(), log.sink());
      store.setInt("Coins", 1);
      limitFileSize(64 * 1024);
      // The block ends with the limit still in force, so closing cannot save the value and has to
      // report it.
      store.setString("Big", std::string(300000, 'b'));
    }
    checks.check(log.contains("1 changes of this run were not saved") && log.contains("\"Big\""),
                 "close lists what was lost: " + log.all());
  });
  EXPECT_EQ(failures, "");
  platform::SqlitePrefs reopened(dir.path(), {});
  // Saved before the limit was set, so the failed write after it must not have harmed it.
  EXPECT_EQ(reopened.getInt("Coins"), 1);
  // The refused value is absent as a whole. No shortened piece of it may turn up in the file.
  EXPECT_EQ(reopened.getString("Big"), "");
}

}  // namespace
