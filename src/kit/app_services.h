#pragma once
#include "platform/engine/app.h"
#include "platform/prefs/prefs_store.h"
#include "profile/profile.h"
#include "services/sound_manager.h"

// The App's shared services as the game folders reach them.
namespace kit {

// The profile store the App provides; a clear error names it when it is missing.
platform::PrefsStore& prefsOf(const engine::App& app);
inline profile::Profile profileOf(const engine::App& app) { return profile::Profile(prefsOf(app)); }

// The living sound component: the published one, else the first in the scene; or null.
services::SoundManager* soundOf(const engine::App& app);
// The tap of a button: TapButtond() of the sound component, when there is one.
void tapSound(const engine::App& app);

}  // namespace kit
