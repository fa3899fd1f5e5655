#pragma once
#include <string_view>

#include "platform/device/device_services.h"
#include "platform/engine/app.h"
#include "platform/prefs/prefs_store.h"
#include "profile/profile.h"
#include "services/sound_manager.h"

namespace frontend {

// The platform services the front end reaches through its App. The profile store is required
// (a clear error names it when missing); the others may be absent in small tests.
platform::PrefsStore& prefsOf(const engine::App& app);
inline profile::Profile profileOf(const engine::App& app) { return profile::Profile(prefsOf(app)); }
inline platform::DeviceServices* deviceOf(const engine::App& app) {
  return app.service<platform::DeviceServices>();
}
// A diagnostic line on the platform's log (the App's log when there is no device).
void diagnostic(engine::App& app, std::string_view line);
// The living sound component, or null.
services::SoundManager* soundOf(const engine::App& app);
// The tap of a button: TapButtond() of the sound component, when there is one.
void tapSound(const engine::App& app);

// Shows or hides `obj` when it exists.
inline void setShown(const engine::ObjectRef& obj, bool shown) {
  if (obj) obj->setActive(shown);
}
// Its own flag (whatever its parents' state).
inline bool isOn(const engine::ObjectRef& obj) { return obj && obj->activeSelf(); }
inline engine::GameObject* childOf(const engine::ObjectRef& obj, std::size_t i) {
  return obj ? obj->child(i) : nullptr;
}

}  // namespace frontend
