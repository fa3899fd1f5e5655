/*
 * Serves the update prompt's two choices: any platform other than "android" gets the iOS store
 * link, and going on leads to name entry while no player name is stored.
 */
#include "frontend/update_app.h"

#include "frontend/app_services.h"
#include "frontend/front_end_settings.h"

namespace frontend {

void UpdateApp::UpdatetheApp() {
  platform::DeviceServices* device = deviceOf(app());
  if (!device) return;
  const FrontEndSettings& settings = FrontEndSettings::of(app());
  device->openUrl(device->platformKind() == "android" ? settings.androidStoreUrl : settings.iosStoreUrl);
}

void UpdateApp::MoveBitch() {
  app().loadScene(profileOf(app()).get(profile::PlayerName).empty() ? "TakeName" : "MainMenu");
}

}  // namespace frontend
