#pragma once
#include <vector>

#include "platform/notify/notification_record.h"

namespace platform {

// The browser's notifications where the player has allowed them: a timer per notification
// that shows it through the page's service worker when there is one, else with
// `new Notification`. Timers live as long as the page, so a reminder shows only if the tab is
// still open (in the background) at its time. Where notifications are not allowed, the
// stored record stands in, so the game behaves the same and nothing is shown.
// Asking for permission needs a tap of the player's, so the page does it, not the game.
class WebNotifications final : public NotificationService {
 public:
  WebNotifications();

  void registerChannel(const NotificationChannel& channel) override;
  int send(const Notification& n, std::string_view channelId) override;
  NotificationStatus status(int id) const override;
  void cancelAllDisplayed() override;
  void cancelAll() override;

  static bool permitted();

 private:
  NotificationRecord record_;
  std::vector<int> browserIds_;  // ids handed to the browser; the others are the record's
  int nextBrowserId_ = 1'000'000;
};

}  // namespace platform
