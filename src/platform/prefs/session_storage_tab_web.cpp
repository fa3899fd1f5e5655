/*
 * Adapts the profile store to per-tab storage: reads and writes pass straight to a
 * LocalStoragePrefs opened on the Tab area, and only erase combines calls.
 */
#include <utility>

#include "platform/prefs/local_storage_prefs.h"
#include "platform/prefs/tab_store.h"

namespace platform {

namespace {

// sessionStorage through the profile store's own code; an erased key is written empty, which
// reads as nothing written.
class SessionStorageTab final : public TabStore {
 public:
  SessionStorageTab(std::string_view profileName, PrefsLog log)
      : store_(profileName, std::move(log), StorageArea::Tab) {}
  std::int32_t getInt(std::string_view key) const override { return store_.getInt(key); }
  void setInt(std::string_view key, std::int32_t value) override { store_.setInt(key, value); }
  std::string getString(std::string_view key) const override { return store_.getString(key); }
  void setString(std::string_view key, std::string_view value) override { store_.setString(key, value); }
  void erase(std::string_view key) override {
    // A key's string and integer are separate items, named with "s:" and "i:", so clearing just
    // one would leave the other readable; neither item is removed, and the integer's text becomes
    // "0".
    store_.setString(key, "");
    store_.setInt(key, 0);
  }

 private:
  LocalStoragePrefs store_;
};

}  // namespace

std::unique_ptr<TabStore> makeSessionStorageTab(std::string_view profileName, PrefsLog log) {
  return std::make_unique<SessionStorageTab>(profileName, std::move(log));
}

}  // namespace platform
