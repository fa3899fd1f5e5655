#pragma once
#include <memory>
#include <string_view>

#include "platform/prefs/memory_prefs.h"
#include "platform/prefs/prefs_store.h"

namespace platform {

// What one browser tab keeps while it lives: a reload, or a page the browser discarded in the
// background and loads again, finds it; another tab and a new visit do not. The room game keeps
// the seat it plays in here (never in the profile, which every tab shares and which lasts).
class TabStore : public PrefsStore {
 public:
  // Forgets the key (reads 0 or "" again).
  virtual void erase(std::string_view key) = 0;
};

// Kept as long as the object: native runs and tests (a "reload" is a new App on the same store).
class MemoryTabStore final : public TabStore {
 public:
  std::int32_t getInt(std::string_view key) const override { return values_.getInt(key); }
  void setInt(std::string_view key, std::int32_t value) override { values_.setInt(key, value); }
  std::string getString(std::string_view key) const override { return values_.getString(key); }
  void setString(std::string_view key, std::string_view value) override { values_.setString(key, value); }
  void erase(std::string_view key) override {
    values_.eraseInt(key);
    values_.eraseString(key);
  }
  const MemoryPrefs& values() const { return values_; }
  MemoryPrefs& values() { return values_; }

 private:
  MemoryPrefs values_;
};

// The browser's: this tab's sessionStorage, under the page's profile (web builds only).
std::unique_ptr<TabStore> makeSessionStorageTab(std::string_view profileName, PrefsLog log);

}  // namespace platform
