#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.h"

namespace platform {

// Reports a persistent backend's trouble saving without flooding the log when the game writes
// every frame: the first failure (and any change of reason) is logged, later failures of the
// same kind are not, and the recovery is logged once.
class SaveReporter {
 public:
  SaveReporter(PrefsLog log, std::string where);

  void failed(std::string_view key, std::string_view reason);
  void recovered(std::size_t stillUnsaved);
  bool failing() const { return failing_; }
  void log(std::string_view line) const;
  const std::string& where() const { return where_; }

 private:
  PrefsLog log_;
  std::string where_;
  bool failing_ = false;
  std::string lastReason_;
};

}  // namespace platform
