/*
 * Handles the two answers to the update prompt: open the store page for this device's platform, or
 * go on.
 */
#include "frontend/update_app.h"

#include "frontend/app_services.h"
#include "frontend/store_page.h"
#include "kit/app_services.h"

namespace frontend {

void UpdateApp::UpdatetheApp() {
  platform::DeviceServices* device = deviceOf(app());
  if (!device) return;
  StorePage* page = app().findComponent<StorePage>();
  if (!page) return;
  // The address comes through a callback, so the lambda holds the device pointer and not this
  // component.
  page->whenKnown(device->platformKind(), [device](const std::string& url) {
    if (!url.empty()) device->openUrl(url);  // nowhere to go: the prompt stays, "Not now" goes on
  });
}

void UpdateApp::MoveBitch() {
  app().loadScene(kit::profileOf(app()).get(profile::PlayerName).empty() ? "TakeName" : "MainMenu");
}

}  // namespace frontend
