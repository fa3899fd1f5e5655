/*
 * Keeps integers and strings in two separate maps, so one key can hold a value of each type. The
 * getters build on the find methods and turn nullptr into 0 or "". Callers that must tell a
 * missing key from a stored 0 use the find methods directly.
 */
#include "platform/prefs/memory_prefs.h"

namespace platform {

std::int32_t MemoryPrefs::getInt(std::string_view key) const {
  const std::int32_t* value = findInt(key);
  return value ? *value : 0;
}

void MemoryPrefs::setInt(std::string_view key, std::int32_t value) {
  // The transparent comparison looks up the view as it is; a std::string key is built only for a
  // new entry.
  auto it = ints_.find(key);
  if (it != ints_.end()) {
    it->second = value;
  } else {
    ints_.emplace(std::string(key), value);
  }
}

std::string MemoryPrefs::getString(std::string_view key) const {
  const std::string* value = findString(key);
  return value ? *value : std::string();
}

void MemoryPrefs::setString(std::string_view key, std::string_view value) {
  auto it = strings_.find(key);
  if (it != strings_.end()) {
    it->second.assign(value);
  } else {
    strings_.emplace(std::string(key), std::string(value));
  }
}

// The pointer leads into the map and stays valid until this key is erased.
const std::int32_t* MemoryPrefs::findInt(std::string_view key) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? nullptr : &it->second;
}

const std::string* MemoryPrefs::findString(std::string_view key) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? nullptr : &it->second;
}

void MemoryPrefs::eraseInt(std::string_view key) {
  auto it = ints_.find(key);
  if (it != ints_.end()) ints_.erase(it);
}

void MemoryPrefs::eraseString(std::string_view key) {
  auto it = strings_.find(key);
  if (it != strings_.end()) strings_.erase(it);
}

}  // namespace platform
