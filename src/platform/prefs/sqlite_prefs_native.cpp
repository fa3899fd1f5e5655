/*
 * Keeps the profile in a SQLite file with a full copy in memory. Opening checks the file, loads
 * its rows into values_ and prepares one upsert; a file judged corrupt is moved aside and opening
 * is tried once more. Reads use values_ alone. A setter updates values_ first, then save writes
 * that key from there, and unsaved_ remembers the keys whose write failed. A null db_ means the
 * run is memory-only.
 */
#include "platform/prefs/sqlite_prefs.h"

#include <sqlite3.h>

#include <ctime>
#include <utility>
#include <vector>

#include "platform/prefs/data_dir.h"
#include "platform/prefs/log_text.h"
#include "platform/prefs/move_aside.h"

namespace platform {
namespace {

// Marks the file as ours in its header ("PILO"), so a stray database is never taken for a
// profile.
constexpr int ApplicationId = 0x50494C4F;
// A file with another number is moved aside as unknown, so raising this without a migration would
// set existing profiles aside.
constexpr int SchemaVersion = 1;

// Each key exists once per type; the check keeps values in the form the store reads back.
constexpr const char* CreateTable =
    "CREATE TABLE prefs (key TEXT NOT NULL, type TEXT NOT NULL, value NOT NULL, "
    "PRIMARY KEY (key, type), "
    "CHECK ((type = 'i' AND typeof(value) = 'integer' "
    "AND value BETWEEN -2147483648 AND 2147483647) "
    "OR (type = 's' AND typeof(value) = 'text'))) WITHOUT ROWID";

// The conflict target includes the type, so writing an integer leaves a string under the same key
// alone.
constexpr const char* Upsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key, type) DO UPDATE SET value = excluded.value";

// Finalizes its statement at the end of the scope, also after a failed prepare, when the handle is
// null and finalizing does nothing.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int prepareResult() const { return rc_; }
  int step() { return sqlite3_step(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  // Must stay declared before rc_: members are initialized in this order, and the prepare call in
  // rc_'s initializer fills this handle, which a later nullptr would overwrite.
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The message belongs to the connection's latest failed call, so fetch it before running anything
// else or closing.
std::string errorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    text += "; is another copy of the game using it?";
  }
  return text;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // The byte count is taken after the text conversion it describes, and keeps any embedded null
  // bytes. A NULL column reads as "".
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// Runs a statement that yields at most one row and returns its first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
  Statement stmt(db, sql);
  if (stmt.prepareResult() != SQLITE_OK) return stmt.prepareResult();
  int rc = stmt.step();
  if (rc == SQLITE_ROW) {
    out = columnText(stmt.get(), 0);
    return SQLITE_OK;
  }
  // No row is not an error; the caller then sees an empty answer.
  out.clear();
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

// path_ is declared before reporter_, which copies it here.
SqlitePrefs::SqlitePrefs(std::string dataDir, PrefsLog log)
    : path_(dataDir + "/" + FileName), reporter_(std::move(log), path_) {
  open(dataDir);
}

SqlitePrefs::~SqlitePrefs() {
  // Last chance to save. Without a database there is nothing to retry, and the keys written in
  // this run go straight to the list below.
  if (db_ && !unsaved_.empty()) retryUnsaved();
  if (!unsaved_.empty()) {
    std::string keys;
    std::size_t listed = 0;
    for (const Entry& entry : unsaved_) {
      // With 12 unsaved keys, ten are named and ", ..." follows; the line still gives the count as
      // 12.
      if (listed++ == 10) {
        keys += ", ...";
        break;
      }
      keys += (keys.empty() ? "" : ", ") + quotedForLog(entry.second);
    }
    reporter_.log("profile: " + std::to_string(unsaved_.size()) +
                  " changes of this run were not saved to " + path_ + ": " + keys);
  }
  closeDb();
}

// Only a Corrupt result moves the file, and only once: if the second attempt fails in any way, the
// store stays in memory.
void SqlitePrefs::open(const std::string& dataDir) {
  std::string reason;
  if (!ensureDataDir(dataDir, reason)) {
    reporter_.log("profile: cannot use the data directory (" + reason +
                  "); this run keeps the profile in memory only and nothing will be saved");
    return;
  }
  OpenResult result = tryOpen(reason);
  if (result == OpenResult::Corrupt) {
    std::string movedTo;
    std::string moveError;
    if (!moveAside(path_, std::time(nullptr), movedTo, moveError)) {
      reporter_.log("profile: " + path_ + " is damaged (" + reason +
                    ") and could not be moved aside (" + moveError +
                    "); this run keeps the profile in memory only and nothing will be saved");
      return;
    }
    reporter_.log("profile: " + path_ + " was not a usable profile (" + reason +
                  "); moved it aside to " + movedTo + " and started a fresh profile");
    result = tryOpen(reason);
  }
  if (result != OpenResult::Ok) {
    reporter_.log("profile: cannot use " + path_ + " (" + reason +
                  "); this run keeps the profile in memory only and nothing will be saved");
    return;
  }
  // Makes the directory entry of a newly created file durable, which syncing the file alone may
  // not do.
  syncDirectory(dataDir);
}

// Each failure closes the connection, so db_ is set afterwards only if the result is Ok. The order
// matters: lock, check, and only then change the file.
SqlitePrefs::OpenResult SqlitePrefs::tryOpen(std::string& reason) {
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  auto fail = [&](int code, std::string why) {
    reason = std::move(why);
    closeDb();
    return isDamage(code) ? OpenResult::Corrupt : OpenResult::Unusable;
  };
  // SQLite usually hands back a connection even when opening fails; it supplies the message and
  // must still be closed.
  if (rc != SQLITE_OK) return fail(rc, errorText(db_, rc));
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has passed every check, closing must not fold its write-ahead log into it
  // (and delete the log): a damaged pair is moved aside exactly as found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A second copy of the game that is just closing gets a moment to let go of the file.
  sqlite3_busy_timeout(db_, 1000);
  // SQLite may fall back to read-only access when writing is denied. Catching that here reports it
  // at open rather than at the first write, and the code makes the result Unusable, so the file
  // stays in place.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

  // Exclusive before the first access: the file is ours alone (no shared-memory index), which
  // is what lets reads come from memory.
  std::string answer;
  if ((rc = queryText(db_, "PRAGMA locking_mode = EXCLUSIVE", answer)) != SQLITE_OK ||
      (rc = exec(db_, "BEGIN EXCLUSIVE")) != SQLITE_OK ||
      (rc = exec(db_, "COMMIT")) != SQLITE_OK) {
    return fail(rc, errorText(db_, rc));
  }
  // Everything up to here only reads: a file that fails is moved aside unchanged.
  if ((rc = queryText(db_, "PRAGMA integrity_check(1)", answer)) != SQLITE_OK) {
    return fail(rc, errorText(db_, rc));
  }
  // Damage is reported as a result row while the call itself succeeds, so the corrupt code is
  // supplied by hand.
  if (answer != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + answer);
  bool fresh = false;
  OpenResult result = checkSchema(fresh, reason);
  if (result != OpenResult::Ok) {
    closeDb();
    return result;
  }

  if ((rc = queryText(db_, "PRAGMA journal_mode = WAL", answer)) != SQLITE_OK) {
    return fail(rc, errorText(db_, rc));
  }
  if (answer != "wal") return fail(SQLITE_CANTOPEN, "cannot use write-ahead logging (" + answer + ")");
  if ((rc = exec(db_, "PRAGMA synchronous = FULL")) != SQLITE_OK) {
    return fail(rc, errorText(db_, rc));
  }
  // One transaction covers the table and both marks. An interrupted creation rolls back to an
  // empty file that counts as fresh next time, not to a table without its marks, which checkSchema
  // would reject.
  if (fresh) {
    const std::string create = std::string("BEGIN IMMEDIATE; ") + CreateTable +
                               "; PRAGMA application_id = " + std::to_string(ApplicationId) +
                               "; PRAGMA user_version = " + std::to_string(SchemaVersion) +
                               "; COMMIT";
    if ((rc = exec(db_, create.c_str())) != SQLITE_OK) return fail(rc, errorText(db_, rc));
  }
  result = loadValues(reason);
  if (result != OpenResult::Ok) {
    closeDb();
    // Rows read before the failure are dropped, so neither a fresh profile nor a memory-only run
    // starts with part of the old one.
    values_ = MemoryPrefs();
    return result;
  }
  if ((rc = sqlite3_prepare_v3(db_, Upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_,
                               nullptr)) != SQLITE_OK) {
    return fail(rc, errorText(db_, rc));
  }
  // The file has passed, so a normal close may fold the log into it again.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::Ok;
}

// Corrupt here also covers healthy databases that are not a profile, because that result makes
// open move the file aside. The marks are compared as decimal text: 0x50494C4F reads back as
// "1346980943".
SqlitePrefs::OpenResult SqlitePrefs::checkSchema(bool& fresh, std::string& reason) {
  std::string applicationId;
  std::string version;
  int rc;
  if ((rc = queryText(db_, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
      (rc = queryText(db_, "PRAGMA user_version", version)) != SQLITE_OK) {
    reason = errorText(db_, rc);
    return isDamage(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
  }
  std::vector<std::string> objects;
  {
    Statement stmt(db_, "SELECT type, name, sql FROM sqlite_schema");
    rc = stmt.prepareResult();
    // A row resets rc so the loop steps again. It ends with SQLITE_DONE or an error, and a failed
    // prepare skips it and reaches the same check.
    while (rc == SQLITE_OK && (rc = stmt.step()) == SQLITE_ROW) {
      objects.push_back(columnText(stmt.get(), 0) + " " + columnText(stmt.get(), 1) + ": " +
                        columnText(stmt.get(), 2));
      rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) {
      reason = errorText(db_, rc);
      return isDamage(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
    }
  }
  // All three must be blank: a file with another program's mark but no tables yet is not taken
  // over.
  if (objects.empty() && applicationId == "0" && version == "0") {
    fresh = true;  // a new (or empty) file
    return OpenResult::Ok;
  }
  if (applicationId != std::to_string(ApplicationId)) {
    reason = "it is a database of some other program";
    return OpenResult::Corrupt;
  }
  if (version != std::to_string(SchemaVersion)) {
    reason = "unknown profile format " + version;
    return OpenResult::Corrupt;
  }
  // SQLite keeps the statement's text, so even a changed space in CreateTable makes existing files
  // fail here. A WITHOUT ROWID table has no separate entry for its key index, hence exactly one
  // object.
  if (objects.size() != 1 || objects[0] != std::string("table prefs: ") + CreateTable) {
    reason = "its tables are not the profile's";
    return OpenResult::Corrupt;
  }
  return OpenResult::Ok;
}

SqlitePrefs::OpenResult SqlitePrefs::loadValues(std::string& reason) {
  Statement stmt(db_, "SELECT key, type, value FROM prefs");
  int rc = stmt.prepareResult();
  while (rc == SQLITE_OK && (rc = stmt.step()) == SQLITE_ROW) {
    rc = SQLITE_OK;
    sqlite3_stmt* row = stmt.get();
    std::string key = columnText(row, 0);
    std::string type = columnText(row, 1);
    // Read before the value getters, which may convert the column and leave its type undefined.
    int valueType = sqlite3_column_type(row, 2);
    sqlite3_int64 number = sqlite3_column_int64(row, 2);
    if (type == "i" && valueType == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
      values_.setInt(key, static_cast<std::int32_t>(number));
    } else if (type == "s" && valueType == SQLITE_TEXT) {
      values_.setString(key, columnText(row, 2));
    } else {
      // One odd row is skipped, so the rest of the profile still loads.
      reporter_.log("profile: ignoring an unreadable value for " + quotedForLog(key) + " in " +
                    path_);
    }
  }
  if (rc != SQLITE_DONE) {
    reason = errorText(db_, rc);
    return isDamage(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
  }
  return OpenResult::Ok;
}

// The statement is finalized before its connection. Both calls accept null and both fields are
// cleared, so closing after a partial open, or twice, does no harm.
void SqlitePrefs::closeDb() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::int32_t SqlitePrefs::getInt(std::string_view key) const { return values_.getInt(key); }

std::string SqlitePrefs::getString(std::string_view key) const { return values_.getString(key); }

void SqlitePrefs::setInt(std::string_view key, std::int32_t value) {
  // Rewriting the saved value changes nothing on disk; skipping it keeps every-frame writers cheap.
  const std::int32_t* current = values_.findInt(key);
  // An unsaved key goes on even if its value is unchanged: after a failed write of 5, setting 5
  // again tries the file once more.
  if (current && *current == value && !isUnsaved('i', key)) return;
  values_.setInt(key, value);
  save('i', key);
}

void SqlitePrefs::setString(std::string_view key, std::string_view value) {
  const std::string* current = values_.findString(key);
  if (current && *current == value && !isUnsaved('s', key)) return;
  values_.setString(key, value);
  save('s', key);
}

bool SqlitePrefs::isUnsaved(char type, std::string_view key) const {
  // The emptiness test spares building an Entry string on each call while nothing is pending.
  return !unsaved_.empty() && unsaved_.count(Entry(type, key)) != 0;
}

// values_ must already hold the new value, because write takes it from there.
void SqlitePrefs::save(char type, std::string_view key) {
  if (!db_) {
    unsaved_.emplace(type, key);  // already reported at open: nothing is saved in this run
    return;
  }
  std::string reason;
  if (!write(type, key, reason)) {
    // The set records keys, not values: a key that fails twice has one entry, and a retry writes
    // its latest value.
    unsaved_.emplace(type, key);
    reporter_.failed(key, reason);
    return;
  }
  if (!unsaved_.empty()) {
    // Removed before the retry, which would otherwise write this key a second time.
    unsaved_.erase(Entry(type, key));
    retryUnsaved();
  }
  reporter_.recovered(unsaved_.size());
}

// Runs the shared upsert for one key outside any explicit transaction, so success means it is
// already committed.
bool SqlitePrefs::write(char type, std::string_view key, std::string& reason) {
  sqlite3_stmt* stmt = upsert_;
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  // Keys and values are bound, never spliced into the statement.
  int rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 2, type == 'i' ? "i" : "s", 1, SQLITE_STATIC);
  if (rc == SQLITE_OK) {
    if (type == 'i') {
      rc = sqlite3_bind_int(stmt, 3, values_.getInt(key));
    } else {
      const std::string* value = values_.findString(key);
      // The pointer is not null: setString stores the value before saving, and values_ entries are
      // not erased while the store is open.
      rc = sqlite3_bind_text64(stmt, 3, value->data(), value->size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  bool saved = rc == SQLITE_DONE;
  // Taken before the reset and rollback below, which could replace the connection's message.
  if (!saved) reason = errorText(db_, rc);
  sqlite3_reset(stmt);
  // The bindings point into key and values_ without copying, so they must not outlast this call.
  sqlite3_clear_bindings(stmt);
  // A transaction left open by the failure would swallow later writes, which would then no longer
  // commit by themselves.
  if (!saved && !sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
  return saved;
}

// Goes in set order, integers before strings. Each pass removes an entry or returns, so the loop
// ends; entries behind a failed one wait for the next successful write or the destructor.
void SqlitePrefs::retryUnsaved() {
  while (!unsaved_.empty()) {
    Entry entry = *unsaved_.begin();
    std::string reason;
    if (!write(entry.first, entry.second, reason)) {
      reporter_.failed(entry.second, reason);
      return;  // the rest would most likely fail the same way
    }
    unsaved_.erase(entry);
  }
}

}  // namespace platform
