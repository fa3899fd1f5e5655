#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/save_reporter.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The native profile store: one SQLite file, DIR/profile.db, owned by this object for its
// lifetime (exclusive lock). Reads are served from the copy loaded at open, so reading every
// frame touches no file; every write goes to the file (WAL, synchronous=FULL) and is on disk
// before the call returns.
//
// Trouble is reported through the log and never raised:
// - A file that is not a database, fails the integrity check, or holds a schema that is not
//   ours is moved aside (profile.db.corrupt-<UTC time>, with its -wal/-shm) and a fresh
//   profile starts.
// - A file or directory that cannot be used (permissions, in use by another process, not a
//   directory) is left untouched; the store then keeps this run's changes in memory only.
// - A write that fails once the store is open (disk full, I/O error) keeps the new value for
//   this run, so later reads still see it, and is retried on every later write; whatever is
//   still unsaved when the store closes is listed in the log.
class SqlitePrefs final : public PrefsStore {
 public:
  static constexpr const char* FileName = "profile.db";

  SqlitePrefs(std::string dataDir, PrefsLog log);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  std::int32_t getInt(std::string_view key) const override;
  void setInt(std::string_view key, std::int32_t value) override;
  std::string getString(std::string_view key) const override;
  void setString(std::string_view key, std::string_view value) override;

  // False when no usable file could be opened: nothing of this run will be saved.
  bool isPersistent() const { return db_ != nullptr; }
  // Changes held only in memory because saving them failed.
  std::size_t unsavedCount() const { return unsaved_.size(); }
  const std::string& path() const { return path_; }

 private:
  enum class OpenResult { Ok, Corrupt, Unusable };
  using Entry = std::pair<char, std::string>;  // 'i' or 's', key

  void open(const std::string& dataDir);
  OpenResult tryOpen(std::string& reason);
  OpenResult checkSchema(bool& fresh, std::string& reason);
  OpenResult loadValues(std::string& reason);
  void closeDb();
  bool isUnsaved(char type, std::string_view key) const;
  void save(char type, std::string_view key);
  bool write(char type, std::string_view key, std::string& reason);
  void retryUnsaved();

  std::string path_;
  SaveReporter reporter_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  MemoryPrefs values_;
  std::set<Entry> unsaved_;
};

}  // namespace platform
