#pragma once
#include "platform/engine/app.h"

namespace frontend {

// The page went to the background (paused) or came back. The web bridge calls it from the
// page's visibilitychange, between frames; it acts at once, since a hidden page may get no
// more frames. The reminder component is made on a lasting object if none exists yet.
void onAppPause(engine::App& app, bool paused);

// The lasting object that carries the reminder component ("NotificationManager"); every
// front-end scene makes sure it exists.
engine::GameObject& ensureReminderObject(engine::App& app);

}  // namespace frontend
