#include "platform/prefs/local_storage_prefs.h"

#include <emscripten.h>

#include <charconv>
#include <climits>
#include <utility>
#include <vector>

#include "platform/prefs/profile_name.h"

// The storage calls live in JS; each one catches what the browser throws.

// `area`: 0 localStorage, 1 the tab's sessionStorage.
// Returns 1 when the storage can be written, else 0 (absent, or blocked by the browser).
EM_JS(int, pilorin_storage_available, (int area), {
  try {
    var storage = area ? globalThis.sessionStorage : globalThis.localStorage;
    if (!storage) return 0;
    storage.setItem('pilorin:probe', '1');
    storage.removeItem('pilorin:probe');
    return 1;
  } catch (e) {
    return 0;
  }
});

// Copies the item into out (cap bytes with the terminator) when it fits. Returns its length in
// UTF-8 bytes, -1 when there is no such item, -2 when the storage failed.
EM_JS(int, pilorin_storage_get, (int area, const char* prefix, int prefixLength, int type, const char* key,
                                 int keyLength, char* out, int cap), {
  try {
    var name = UTF8ToString(prefix, prefixLength) + String.fromCharCode(type) + ':' +
               UTF8ToString(key, keyLength);
    var value = (area ? globalThis.sessionStorage : globalThis.localStorage).getItem(name);
    if (value === null) return -1;
    var length = lengthBytesUTF8(value);
    if (length < cap) stringToUTF8(value, out, cap);
    return length;
  } catch (e) {
    return -2;
  }
});

// Returns 1 when stored, 0 when the storage is full, -1 when it failed otherwise.
EM_JS(int, pilorin_storage_set, (int area, const char* prefix, int prefixLength, int type, const char* key,
                                 int keyLength, const char* value, int valueLength), {
  try {
    var name = UTF8ToString(prefix, prefixLength) + String.fromCharCode(type) + ':' +
               UTF8ToString(key, keyLength);
    (area ? globalThis.sessionStorage : globalThis.localStorage).setItem(name, UTF8ToString(value, valueLength));
    return 1;
  } catch (e) {
    return e && e.name === 'QuotaExceededError' ? 0 : -1;
  }
});

// Counts every storage event of the page (another tab wrote the storage) into *changes; returns
// the listener's number for pilorin_storage_unwatch. Where there are no such events, nothing.
EM_JS(int, pilorin_storage_watch, (std::int32_t* changes), {
  if (typeof globalThis.addEventListener !== 'function') return 0;
  var watches = (Module.pilorinStorageWatches = Module.pilorinStorageWatches || new Map());
  var id = (Module.pilorinStorageWatchIds = (Module.pilorinStorageWatchIds || 0) + 1);
  var listener = function() { HEAP32[changes >> 2] = (HEAP32[changes >> 2] + 1) | 0; };
  watches.set(id, listener);
  globalThis.addEventListener('storage', listener);
  return id;
});

EM_JS(void, pilorin_storage_unwatch, (int id), {
  var watches = Module.pilorinStorageWatches;
  var listener = watches && watches.get(id);
  if (!listener) return;
  watches.delete(id);
  globalThis.removeEventListener('storage', listener);
});

// Writes as much of the page's ?profile= value into out as fits (cap bytes with the
// terminator); returns the bytes written, 0 if there is none.
EM_JS(int, pilorin_page_profile, (char* out, int cap), {
  try {
    var value = new URLSearchParams(globalThis.location.search).get('profile');
    if (!value) return 0;
    return stringToUTF8(value, out, cap);
  } catch (e) {
    return 0;
  }
});

namespace {

int lengthOf(std::string_view text) {
  return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
}

// Storage events seen by the page, and writes made by any store of the page (which raise no
// event here): a store whose count of them moved reads afresh.
std::int32_t storageChanges = 0;

}  // namespace

namespace platform {

LocalStoragePrefs::LocalStoragePrefs(std::string_view profileName, PrefsLog log, StorageArea area)
    : area_(area == StorageArea::Tab ? 1 : 0),
      profileName_(profileNameOrDefault(profileName, log)),
      prefix_("pilorin:" + profileName_ + ":"),
      reporter_(std::move(log), "the browser's storage (profile \"" + profileName_ + "\")"),
      available_(pilorin_storage_available(area_) == 1),
      watch_(pilorin_storage_watch(&storageChanges)),
      seenChanges_(storageChanges) {
  if (!available_) {
    reporter_.log("profile: the browser's storage cannot be used; this run keeps the profile in "
                  "memory only and nothing will be saved");
  }
}

std::string LocalStoragePrefs::pageProfileOption() {
  // A cut-off value is still far longer than a valid name, so it is rejected all the same.
  char buffer[MaxProfileNameLength * 4 + 1];
  int length = pilorin_page_profile(buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

LocalStoragePrefs::~LocalStoragePrefs() { pilorin_storage_unwatch(watch_); }

void LocalStoragePrefs::forgetIfChanged() const {
  if (seenChanges_ == storageChanges) return;
  seenChanges_ = storageChanges;
  readInts_.clear();
  readStrings_.clear();
}

std::int32_t LocalStoragePrefs::getInt(std::string_view key) const {
  if (const std::int32_t* kept = unsaved_.findInt(key)) return *kept;
  if (!available_) return 0;
  forgetIfChanged();
  if (auto it = readInts_.find(key); it != readInts_.end()) return it->second;
  char text[16];
  int length = pilorin_storage_get(area_, prefix_.data(), lengthOf(prefix_), 'i', key.data(),
                                   lengthOf(key), text, sizeof text);
  if (length == -2) {
    readFailed();
    return 0;
  }
  std::int32_t value = 0;
  if (length > 0 && length < static_cast<int>(sizeof text)) {
    auto [end, error] = std::from_chars(text, text + length, value);
    if (error != std::errc() || end != text + length) value = 0;
  }
  readInts_.emplace(std::string(key), value);
  return value;
}

std::string LocalStoragePrefs::getString(std::string_view key) const {
  if (const std::string* kept = unsaved_.findString(key)) return *kept;
  if (!available_) return {};
  forgetIfChanged();
  if (auto it = readStrings_.find(key); it != readStrings_.end()) return it->second;
  std::string value(32, '\0');
  // Another tab may change the item between two calls; a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    int length = pilorin_storage_get(area_, prefix_.data(), lengthOf(prefix_), 's', key.data(),
                                     lengthOf(key), value.data(), lengthOf(value) + 1);
    if (length < 0) {
      if (length == -2) {
        readFailed();
        return {};
      }
      readStrings_.emplace(std::string(key), std::string());
      return {};
    }
    bool fitted = static_cast<std::size_t>(length) <= value.size();
    value.resize(static_cast<std::size_t>(length));
    if (fitted) {
      readStrings_.emplace(std::string(key), value);
      return value;
    }
  }
  return {};
}

void LocalStoragePrefs::setInt(std::string_view key, std::int32_t value) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof text, value);
  std::string reason;
  if (store('i', key, std::string_view(text, static_cast<std::size_t>(result.ptr - text)), reason)) {
    unsaved_.eraseInt(key);
    afterSaved();
  } else {
    unsaved_.setInt(key, value);
    if (available_) reporter_.failed(key, reason);
  }
}

void LocalStoragePrefs::setString(std::string_view key, std::string_view value) {
  std::string reason;
  if (store('s', key, value, reason)) {
    unsaved_.eraseString(key);
    afterSaved();
  } else {
    unsaved_.setString(key, value);
    if (available_) reporter_.failed(key, reason);
  }
}

bool LocalStoragePrefs::store(char type, std::string_view key, std::string_view text,
                              std::string& reason) {
  if (!available_) return false;
  int result = pilorin_storage_set(area_, prefix_.data(), lengthOf(prefix_), type, key.data(),
                                   lengthOf(key), text.data(), lengthOf(text));
  // Whatever came of it, every store of the page reads the storage afresh.
  ++storageChanges;
  if (result == 1) return true;
  reason = result == 0 ? "the browser's storage is full" : "the browser refused to store it";
  return false;
}

// A write went through, so the storage works again: try the ones it refused before.
void LocalStoragePrefs::afterSaved() {
  if (unsaved_.size() != 0) {
    std::string reason;
    std::vector<std::string> saved;
    char text[16];
    for (const auto& [key, value] : unsaved_.ints()) {
      auto result = std::to_chars(text, text + sizeof text, value);
      if (!store('i', key, std::string_view(text, static_cast<std::size_t>(result.ptr - text)),
                 reason)) {
        break;
      }
      saved.push_back(key);
    }
    for (const std::string& key : saved) unsaved_.eraseInt(key);
    saved.clear();
    for (const auto& [key, value] : unsaved_.strings()) {
      if (!store('s', key, value, reason)) break;
      saved.push_back(key);
    }
    for (const std::string& key : saved) unsaved_.eraseString(key);
  }
  reporter_.recovered(unsaved_.size());
}

void LocalStoragePrefs::readFailed() const {
  if (readFailureLogged_) return;
  readFailureLogged_ = true;
  reporter_.log("profile: reading the browser's storage failed; such reads give 0 or \"\"");
}

}  // namespace platform
