#pragma once
#include "platform/engine/app.h"

namespace scenes {

// Registers a stand-in "OnlineBaby" (the friends room game) unless the App already has the
// real one: every phone of a started room arrives there, sees who is in the room and can go
// back to the menu. Call it after every other scene is registered.
void registerRoomScenePlaceholder(engine::App& app);

}  // namespace scenes
