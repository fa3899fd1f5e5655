#include "services/reminders/new_notification_manager.h"

#include <string>

#include "platform/device/device_services.h"
#include "platform/notify/notification_service.h"

namespace services {

void NewNotificationManager::OnApplicationPause(bool pause) {
  if (!pause) return;  // coming back leaves the pending reminder as it is
  auto* notify = app().service<platform::NotificationService>();
  if (!notify) return;
  auto* device = app().service<platform::DeviceServices>();
  const auto now = device ? device->now() : std::chrono::system_clock::now();

  notify->cancelAllDisplayed();
  notify->registerChannel({std::string(ChannelId), std::string(ChannelName), std::string(ChannelDescription),
                           ChannelImportance});
  const platform::Notification reminder{std::string(Title), std::string(Text), now + Delay};
  const int id = notify->send(reminder, ChannelId);
  // Clearing everything and sending again leaves exactly one reminder, for the latest departure.
  if (notify->status(id) == platform::NotificationStatus::Scheduled) {
    notify->cancelAll();
    notify->send(reminder, ChannelId);
  }
}

}  // namespace services
