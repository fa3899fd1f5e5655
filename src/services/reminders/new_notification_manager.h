#pragma once
#include <chrono>
#include <string_view>

#include "platform/engine/app.h"

namespace services {

// Schedules one reminder six hours after the game last went to the background. It needs the
// App's platform::NotificationService and platform::DeviceServices (for the wall clock); it
// sits on an object that lasts across scenes and only acts on the pause notice.
class NewNotificationManager : public engine::Component {
 public:
  static constexpr std::string_view ChannelId = "channel_id";
  static constexpr std::string_view ChannelName = "Power Notifi Channel";
  static constexpr std::string_view ChannelDescription = "Reminder notifications";
  static constexpr int ChannelImportance = 3;
  static constexpr std::string_view Title = "It's Good to see you again.";
  static constexpr std::string_view Text = "Let's Play Pilorin again.";
  static constexpr std::chrono::hours Delay{6};

  // `pause`: true when the game goes to the background, false when it comes back.
  void OnApplicationPause(bool pause);
};

}  // namespace services
