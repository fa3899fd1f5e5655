/*
 * Turns a run of save failures into few log lines by remembering whether saving is failing and the
 * last reason.
 */
#include "platform/prefs/save_reporter.h"

#include <cstdio>
#include <utility>

#include "platform/prefs/log_text.h"

namespace platform {

SaveReporter::SaveReporter(PrefsLog log, std::string where)
    : log_(std::move(log)), where_(std::move(where)) {}

void SaveReporter::failed(std::string_view key, std::string_view reason) {
  // The key is not compared, so a second key failing for the same reason stays quiet.
  if (failing_ && reason == lastReason_) return;
  failing_ = true;
  lastReason_.assign(reason);
  log("profile: could not save " + quotedForLog(key) + " to " + where_ + " (" +
      std::string(reason) +
      "); keeping the change in memory for this run");
}

void SaveReporter::recovered(std::size_t stillUnsaved) {
  // While anything is still unsaved the failing state stays, so the same reason is not logged
  // again.
  if (!failing_ || stillUnsaved != 0) return;
  failing_ = false;
  lastReason_.clear();
  log("profile: saving to " + where_ + " works again; every change is saved");
}

void SaveReporter::log(std::string_view line) const {
  if (log_) {
    log_(line);
  } else {
    // Nobody listening is no reason to lose the line.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

}  // namespace platform
