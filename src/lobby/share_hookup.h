#pragma once
#include "platform/engine/app.h"
#include "platform/share/share_service.h"

namespace lobby {

// Provides `share` to the App and hands over its answers at the start of every frame, before
// any step runs. Returns the frame hook's id (App::removeFrameHook undoes it).
int connectShareService(engine::App& app, platform::ShareService& share);

}  // namespace lobby
