/*
 * Registers the share service and pumps it each frame through a captured reference, so `share`
 * must outlive the hook.
 */
#include "lobby/share_hookup.h"

namespace lobby {

int connectShareService(engine::App& app, platform::ShareService& share) {
  app.provide<platform::ShareService>(&share);
  return app.addFrameHook(engine::App::Phase::FrameStart, [&share] { share.pump(); });
}

}  // namespace lobby
