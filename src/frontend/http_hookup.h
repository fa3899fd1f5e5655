#pragma once
#include "platform/engine/app.h"
#include "platform/http/http_client.h"

namespace frontend {

// Provides `http` to the App and hands over its answers at the start of every frame, before
// any step runs. Returns the frame hook's id (App::removeFrameHook undoes it).
int connectHttpClient(engine::App& app, platform::HttpClient& http);

}  // namespace frontend
