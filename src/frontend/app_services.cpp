/*
 * Looks up services on the App, with a different answer for each absence: no profile store throws,
 * no device sends the line to the App's log, and no sound component leaves a tap silent.
 */
#include "frontend/app_services.h"

#include <stdexcept>
#include <string>

namespace frontend {

platform::PrefsStore& prefsOf(const engine::App& app) {
  auto* store = app.service<platform::PrefsStore>();
  if (!store) throw std::logic_error("the App provides no platform::PrefsStore: the front end keeps its profile there");
  return *store;
}

void diagnostic(engine::App& app, std::string_view line) {
  if (auto* device = deviceOf(app))
    device->log(line);
  else
    app.log(line);
}

services::SoundManager* soundOf(const engine::App& app) {
  // Instance() takes a non-const App, hence the cast.
  if (auto* s = services::SoundManager::Instance(const_cast<engine::App&>(app))) return s;
  return app.findComponent<services::SoundManager>();
}

void tapSound(const engine::App& app) {
  if (auto* s = soundOf(app)) s->TapButtond();
}

}  // namespace frontend
