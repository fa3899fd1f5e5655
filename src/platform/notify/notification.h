#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

// A channel notifications are sent on; registering the same id again updates it.
struct NotificationChannel {
  static constexpr int DefaultImportance = 3;
  std::string id;
  std::string name;
  std::string description;
  int importance = DefaultImportance;
};

// One notification to show at `fireTime` (wall clock).
struct Notification {
  static constexpr std::size_t MaxTextBytes = 512;
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime;
};

enum class NotificationStatus {
  Unknown,      // no such notification (never sent, cancelled, or refused)
  Scheduled,    // waiting for its fire time
  Delivered,    // shown in the notification area
  Unavailable,  // the platform offers no notifications
};

}  // namespace platform
