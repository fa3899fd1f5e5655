#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/notify/notification_service.h"

namespace platform {

// Notifications kept as a record in memory: what is scheduled, and what has "fired" (its fire
// time has passed on the given clock) and now sits in the notification area. The native
// backend and the tests' fake; the browser falls back to it where notifications are not allowed.
class NotificationRecord final : public NotificationService {
 public:
  using Clock = std::chrono::system_clock;
  static constexpr std::size_t MaxChannels = 16;
  static constexpr std::size_t MaxNotifications = 64;

  struct Entry {
    int id = 0;
    std::string channelId;
    Notification notification;
  };

  explicit NotificationRecord(std::function<Clock::time_point()> now);

  void registerChannel(const NotificationChannel& channel) override;
  int send(const Notification& n, std::string_view channelId) override;
  NotificationStatus status(int id) const override;
  void cancelAllDisplayed() override;
  void cancelAll() override;

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  // Scheduled ones, fire time still ahead, in sending order.
  std::vector<Entry> pending() const;
  // Shown ones (fire time reached, not cancelled).
  std::vector<Entry> displayed() const;

 private:
  bool fired(const Entry& e) const { return e.notification.fireTime <= now_(); }
  std::function<Clock::time_point()> now_;
  std::vector<NotificationChannel> channels_;
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace platform
