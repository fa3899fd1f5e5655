#pragma once
#include <cstddef>
#include <map>

#include "platform/prefs/prefs_store.h"

namespace platform {

// A profile store that lives only as long as the object: for tests, and as the in-run copy
// the persistent backends keep.
class MemoryPrefs final : public PrefsStore {
 public:
  std::int32_t getInt(std::string_view key) const override;
  void setInt(std::string_view key, std::int32_t value) override;
  std::string getString(std::string_view key) const override;
  void setString(std::string_view key, std::string_view value) override;

  // nullptr when the key was never written (or was erased).
  const std::int32_t* findInt(std::string_view key) const;
  const std::string* findString(std::string_view key) const;
  void eraseInt(std::string_view key);
  void eraseString(std::string_view key);
  std::size_t size() const { return ints_.size() + strings_.size(); }

  const std::map<std::string, std::int32_t, std::less<>>& ints() const { return ints_; }
  const std::map<std::string, std::string, std::less<>>& strings() const { return strings_; }

 private:
  std::map<std::string, std::int32_t, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace platform
