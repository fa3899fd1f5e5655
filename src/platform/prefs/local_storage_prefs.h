#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/save_reporter.h"

namespace platform {

// The browser's profile store: localStorage, one item per key, named
// "pilorin:<profile>:i:<key>" (decimal text) or "pilorin:<profile>:s:<key>". An item that is
// not a decimal 32-bit integer reads as 0. What a store has read it keeps (the game reads its
// profile many times a frame, and each read of the browser's storage crosses into JS and
// copies the text twice) until the storage may have changed: another tab wrote it (the
// browser's storage event) or any store of this page did. So other tabs of the same profile
// still see each other's writes.
//
// A write the browser refuses (storage full or disabled) is logged and kept in memory for this
// run, so later reads still see it, and is retried on every later write.
enum class StorageArea { Site, Tab };  // localStorage, or this tab's sessionStorage

class LocalStoragePrefs final : public PrefsStore {
 public:
  // profileName is validated (see profile_name.h); an invalid one falls back to the default.
  LocalStoragePrefs(std::string_view profileName, PrefsLog log, StorageArea area = StorageArea::Site);
  ~LocalStoragePrefs() override;
  LocalStoragePrefs(const LocalStoragePrefs&) = delete;
  LocalStoragePrefs& operator=(const LocalStoragePrefs&) = delete;

  std::int32_t getInt(std::string_view key) const override;
  void setInt(std::string_view key, std::int32_t value) override;
  std::string getString(std::string_view key) const override;
  void setString(std::string_view key, std::string_view value) override;

  const std::string& profileName() const { return profileName_; }
  // False when the browser offers no storage at all: nothing of this run will be kept.
  bool isPersistent() const { return available_; }
  std::size_t unsavedCount() const { return unsaved_.size(); }

  // The page's ?profile= option, "" when there is none.
  static std::string pageProfileOption();

 private:
  bool store(char type, std::string_view key, std::string_view text, std::string& reason);
  void afterSaved();
  void readFailed() const;
  // Drops what was read when the storage may have changed since.
  void forgetIfChanged() const;

  int area_ = 0;
  std::string profileName_;
  std::string prefix_;
  SaveReporter reporter_;
  bool available_ = false;
  int watch_ = 0;  // the page's storage listener of this store
  mutable std::int32_t seenChanges_ = 0;
  mutable bool readFailureLogged_ = false;
  MemoryPrefs unsaved_;
  mutable std::map<std::string, std::int32_t, std::less<>> readInts_;
  mutable std::map<std::string, std::string, std::less<>> readStrings_;
};

}  // namespace platform
