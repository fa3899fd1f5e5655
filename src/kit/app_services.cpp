/*
 * Looks up what the App was given: a missing profile store is a setup error and throws, while a
 * missing sound component is normal and gives null.
 */
#include "kit/app_services.h"

#include <stdexcept>

namespace kit {

platform::PrefsStore& prefsOf(const engine::App& app) {
  auto* store = app.service<platform::PrefsStore>();
  if (!store) throw std::logic_error("the App provides no platform::PrefsStore: the game keeps its profile there");
  return *store;
}

services::SoundManager* soundOf(const engine::App& app) {
  // Instance() takes a non-const App, hence the cast.
  if (auto* s = services::SoundManager::Instance(const_cast<engine::App&>(app))) return s;
  return app.findComponent<services::SoundManager>();
}

void tapSound(const engine::App& app) {
  if (auto* s = soundOf(app)) s->TapButtond();
}

}  // namespace kit
