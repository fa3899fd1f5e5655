#pragma once
#include <string_view>

#include "platform/notify/notification.h"

namespace platform {

// Local notifications scheduled by the game for later.
class NotificationService {
 public:
  virtual ~NotificationService() = default;

  virtual void registerChannel(const NotificationChannel& channel) = 0;
  // Schedules `n` on a registered channel; returns its id (> 0), or 0 when refused.
  virtual int send(const Notification& n, std::string_view channelId) = 0;
  virtual NotificationStatus status(int id) const = 0;
  // Removes the notifications already shown; scheduled ones stay.
  virtual void cancelAllDisplayed() = 0;
  // Removes every notification of the game, scheduled and shown.
  virtual void cancelAll() = 0;
};

}  // namespace platform
