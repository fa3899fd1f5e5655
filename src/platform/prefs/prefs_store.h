#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The key-value store the game keeps its profile in: 32-bit integers and strings by key.
// A key never written reads 0 or "". A write is visible to every later read at once and,
// in a persistent backend, survives the process before the call returns.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual std::int32_t getInt(std::string_view key) const = 0;
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  virtual std::string getString(std::string_view key) const = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
};

// Where a backend reports what went wrong with its storage: one plain line per call.
using PrefsLog = std::function<void(std::string_view)>;

}  // namespace platform
