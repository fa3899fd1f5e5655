#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.h"
#include "profile/keys.h"
#include "profile/profile_key.h"

namespace profile {

// Typed access to the profile store. Holds nothing of its own: every read goes to the store,
// so two Profiles (or a Profile and raw store calls) never disagree.
class Profile {
 public:
  explicit Profile(platform::PrefsStore& store) : store_(store) {}

  std::int32_t get(IntKey key) const { return store_.getInt(key.name); }
  std::string get(StringKey key) const { return store_.getString(key.name); }
  void set(IntKey key, std::int32_t value) { store_.setInt(key.name, value); }
  void set(StringKey key, std::string_view value) { store_.setString(key.name, value); }

  // Adds delta and returns the new value, held at the 32-bit limits instead of wrapping.
  std::int32_t add(IntKey key, std::int32_t delta);

  platform::PrefsStore& store() const { return store_; }

 private:
  platform::PrefsStore& store_;
};

}  // namespace profile
