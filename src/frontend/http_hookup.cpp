/*
 * The frame hook holds the client by reference, so the client must outlive the hook.
 */
#include "frontend/http_hookup.h"

namespace frontend {

int connectHttpClient(engine::App& app, platform::HttpClient& http) {
  app.provide<platform::HttpClient>(&http);
  return app.addFrameHook(engine::App::Phase::FrameStart, [&http] { http.pump(); });
}

}  // namespace frontend
