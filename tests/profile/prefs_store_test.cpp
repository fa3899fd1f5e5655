// The behaviour every profile store backend shares, run against each of them.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/prefs/memory_prefs.h"
#include "profile/keys.h"

#ifdef __EMSCRIPTEN__
#include "local_storage_polyfill.h"
#include "platform/prefs/local_storage_prefs.h"
#else
#include "platform/prefs/sqlite_prefs.h"
#include "temp_dir.h"
#endif

namespace {

using Value = std::variant<std::int32_t, std::string>;

// One value to write and later expect back. The type held in value decides between setInt and
// setString, and label names the entry in failure messages.
struct Entry {
  const char* label;
  std::string key;
  Value value;
};

// One profile's worth of awkward keys and values, written together so that any crosstalk
// between keys, between types or between backend rows shows up.
std::vector<Entry> awkwardEntries() {
  // Each pair of key and type occurs once, so no entry overwrites another and all can be checked
  // after the last write. "Shared" and the empty key occur twice, once as an integer and once as a
  // string.
  return {
      {"plain int", "Coins", 500},
      {"case differs", "coins", 7},
      {"int minimum", "Lowest", INT32_MIN},
      {"int maximum", "Highest", INT32_MAX},
      {"negative", "Debt", -100},
      {"plain string", "PlayerName", std::string("Ann")},
      {"same name as int", "Shared", 11},
      {"same name as string", "Shared", std::string("eleven")},
      {"empty key int", "", 3},
      {"empty key string", "", std::string("empty key")},
      {"single quote key", "it's", 4},
      {"double quotes", "say \"hi\"", std::string("\"quoted\" 'both'")},
      {"sql in key", "x'); DROP TABLE prefs; --", 5},
      {"sql in value", "Robert", std::string("Robert'); DELETE FROM prefs; --")},
      {"like wildcards", "100%_sure", std::string("%_*?")},
      {"separator in key", "pilorin:default:s:Coins", std::string("not the Coins key")},
      {"unicode key", "Münze ✓ 硬币", 12},
      {"unicode value", "Nickname", std::string("Zoë 🃏 名前")},
      {"whitespace", " padded key ", std::string("  padded value  ")},
      {"control characters", "line\nbreak\ttab", std::string("a\nb\r\nc\t")},
      {"empty value", "Blank", std::string()},
      {"long value", "Long", std::string(200000, 'x') + "end"},
  };
}

// get_if gives null when the entry holds a string, and that picks the setter. Entries are written
// in list order.
template <class Store>
void writeAll(Store& store, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    if (const auto* number = std::get_if<std::int32_t>(&entry.value)) {
      store.setInt(entry.key, *number);
    } else {
      store.setString(entry.key, std::get<std::string>(entry.value));
    }
  }
}

// Reads each entry back with the getter of its own type. The store is taken as const, so checking
// cannot change what is checked.
template <class Store>
void expectAll(const Store& store, const std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.label);
    if (const auto* number = std::get_if<std::int32_t>(&entry.value)) {
      EXPECT_EQ(store.getInt(entry.key), *number);
    } else {
      EXPECT_EQ(store.getString(entry.key), std::get<std::string>(entry.value));
    }
  }
}

// Tells whether the list writes this key as an integer. For "Shared" both this and hasStringEntry
// are true, so neither type may be expected to read unset.
bool hasIntEntry(const std::vector<Entry>& entries, const std::string& key) {
  for (const Entry& entry : entries) {
    if (entry.key == key && std::holds_alternative<std::int32_t>(entry.value)) return true;
  }
  return false;
}

// The same question for strings: false for "Coins", true for "PlayerName".
bool hasStringEntry(const std::vector<Entry>& entries, const std::string& key) {
  for (const Entry& entry : entries) {
    if (entry.key == key && std::holds_alternative<std::string>(entry.value)) return true;
  }
  return false;
}

// Has no reopen(), as its values live only in the object, so it is listed in AllBackends but not
// in PersistentBackends. Nothing writes to log here; it exists because the fixture reads
// backend.log for every backend.
struct MemoryBackend {
  platform::MemoryPrefs store;
  platform::PrefsStore& prefs() { return store; }
  std::vector<std::string> log;
};

#ifdef __EMSCRIPTEN__
// Keeps one profile name for its whole life, so that each reopen() finds the items written before
// it.
struct LocalStorageBackend {
  LocalStorageBackend() : profile("contract" + std::to_string(next++)) {
    // The storage has to be in place before reopen() builds a store on it. reopen() itself does
    // not install it again, since that would empty it.
    pilorin_test_install_local_storage();
    reopen();
  }
  platform::PrefsStore& prefs() { return *store; }
  void reopen() {
    // Closes the old store first. Assignment alone would build the new one while the old one was
    // still open.
    store.reset();
    store = std::make_unique<platform::LocalStoragePrefs>(
        profile, [this](std::string_view line) { log.emplace_back(line); });
  }
  // Shared by all instances, so the profiles are named contract0, contract1 and so on.
  static inline int next = 0;
  std::string profile;
  std::vector<std::string> log;
  // Declared after log so that it is destroyed first, because its callback writes to log.
  std::unique_ptr<platform::LocalStoragePrefs> store;
};
using AllBackends = ::testing::Types<MemoryBackend, LocalStorageBackend>;
using PersistentBackends = ::testing::Types<LocalStorageBackend>;
#else
// Each instance has its own directory, so tests never meet each other's file. Members are
// destroyed from the bottom up: the store closes while the log and the directory still exist.
struct SqliteBackend {
  SqliteBackend() { reopen(); }
  platform::PrefsStore& prefs() { return *store; }
  void reopen() {
    // Releases the file before it is opened again. Without this line make_unique would run first,
    // and two stores would be open on one file.
    store.reset();
    store = std::make_unique<platform::SqlitePrefs>(
        dir.path(), [this](std::string_view line) { log.emplace_back(line); });
  }
  testing_support::TempDir dir;
  std::vector<std::string> log;
  std::unique_ptr<platform::SqlitePrefs> store;
};
using AllBackends = ::testing::Types<MemoryBackend, SqliteBackend>;
using PersistentBackends = ::testing::Types<SqliteBackend>;
#endif

// Holds one backend per test and offers its store through prefs(). A backend needs prefs() and
// log, and reopen() as well if it is to run the persistent tests.
template <class Backend>
class PrefsStoreTest : public ::testing::Test {
 protected:
  // Ordinary use never has anything to complain about.
  void TearDown() override {
    // Runs while the backend is still alive, and covers messages from its construction and from
    // any reopen() in the test.
    for (const std::string& line : backend.log) ADD_FAILURE() << "unexpected log: " << line;
  }
  platform::PrefsStore& prefs() { return backend.prefs(); }
  Backend backend;
};

// Every TYPED_TEST of this suite runs once for each backend in the list.
TYPED_TEST_SUITE(PrefsStoreTest, AllBackends);

TYPED_TEST(PrefsStoreTest, UnsetKeysReadZeroAndEmpty) {
  // Asks for each real key as both types, whatever its declared type, because an unset key must
  // give the default either way.
  for (const profile::KeyInfo& key : profile::AllKeys) {
    EXPECT_EQ(this->prefs().getInt(key.name), 0) << key.name;
    EXPECT_EQ(this->prefs().getString(key.name), "") << key.name;
  }
  for (const Entry& entry : awkwardEntries()) {
    EXPECT_EQ(this->prefs().getInt(entry.key), 0) << entry.label;
    EXPECT_EQ(this->prefs().getString(entry.key), "") << entry.label;
  }
}

TYPED_TEST(PrefsStoreTest, AwkwardKeysAndValuesReadBackExactly) {
  const std::vector<Entry> entries = awkwardEntries();
  writeAll(this->prefs(), entries);
  expectAll(this->prefs(), entries);
  // A key written with one type still reads unset with the other.
  for (const Entry& entry : entries) {
    // Skips keys that the list also writes as a string, such as "Shared", where an empty result
    // would be wrong.
    if (!hasStringEntry(entries, entry.key)) {
      EXPECT_EQ(this->prefs().getString(entry.key), "") << entry.label;
    }
    if (!hasIntEntry(entries, entry.key)) {
      EXPECT_EQ(this->prefs().getInt(entry.key), 0) << entry.label;
    }
  }
}

TYPED_TEST(PrefsStoreTest, OverwriteKeepsOnlyTheLatestValue) {
  platform::PrefsStore& prefs = this->prefs();
  // Covers both ends of the range. The 0 matters because it looks like an unset key, yet it has to
  // replace INT32_MIN.
  for (std::int32_t value : {1, INT32_MAX, INT32_MIN, 0, -1, 42}) {
    prefs.setInt("Coins", value);
    EXPECT_EQ(prefs.getInt("Coins"), value);
  }
  // Shrinks from 5000 characters to two and then to none, so a tail left over from a longer value
  // would show.
  for (std::string value : {std::string(5000, 'a'), std::string("bb"), std::string(), std::string("c")}) {
    prefs.setString("PlayerName", value);
    EXPECT_EQ(prefs.getString("PlayerName"), value);
  }
}

TYPED_TEST(PrefsStoreTest, IntAndStringOfOneNameAreIndependent) {
  platform::PrefsStore& prefs = this->prefs();
  prefs.setInt("Golden", 9);
  prefs.setString("Golden", "Unlocked");
  // Rewrites the integer after the string exists, then empties the string, so a change on either
  // side that reached the other would be caught.
  prefs.setInt("Golden", 10);
  EXPECT_EQ(prefs.getString("Golden"), "Unlocked");
  prefs.setString("Golden", "");
  EXPECT_EQ(prefs.getInt("Golden"), 10);
}

// Inherits the fixture, so the check for unexpected log lines applies here too. Only backends with
// reopen() may be listed for it.
template <class Backend>
class PersistentPrefsTest : public PrefsStoreTest<Backend> {};

TYPED_TEST_SUITE(PersistentPrefsTest, PersistentBackends);

// Closing the store and opening it again is what a restart of the game does.
TYPED_TEST(PersistentPrefsTest, EverythingSurvivesReopening) {
  std::vector<Entry> entries = awkwardEntries();
  writeAll(this->prefs(), entries);
  this->backend.reopen();
  expectAll(this->prefs(), entries);

  // Second round: overwriting in a reopened store must last as well, and must leave untouched keys
  // such as "Lowest" as they were.
  this->prefs().setInt("Coins", 600);
  this->prefs().setString("PlayerName", "Bea");
  this->backend.reopen();
  EXPECT_EQ(this->prefs().getInt("Coins"), 600);
  EXPECT_EQ(this->prefs().getString("PlayerName"), "Bea");
  EXPECT_EQ(this->prefs().getInt("Lowest"), INT32_MIN);
}

TYPED_TEST(PersistentPrefsTest, ValueWrittenBackAfterReopenIsKept) {
  // Rewriting a value equal to the one on record must still leave it on record.
  this->prefs().setInt("Tutorial", 3);
  this->backend.reopen();
  this->prefs().setInt("Tutorial", 3);
  // If the last write were compared with the 3 found at opening, and not with this 99, it would be
  // skipped and 99 would stay on record.
  this->prefs().setInt("Tutorial", 99);
  this->prefs().setInt("Tutorial", 3);
  this->backend.reopen();
  EXPECT_EQ(this->prefs().getInt("Tutorial"), 3);
}

}  // namespace
