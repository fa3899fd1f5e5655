/*
 * Forwards a page's pause or return to the reminder component, finding its lasting object or
 * creating it first.
 */
#include "frontend/app_pause.h"

#include "services/reminders/new_notification_manager.h"

namespace frontend {

engine::GameObject& ensureReminderObject(engine::App& app) {
  // Both the name and the component must match; repeated calls then reuse one object.
  for (engine::GameObject* root : app.survivingRoots())
    if (root->name() == "NotificationManager" && root->getComponent<services::NewNotificationManager>()) return *root;
  engine::GameObject& o = app.create("NotificationManager");
  o.addComponent<services::NewNotificationManager>();
  app.keepAcrossScenes(&o);
  return o;
}

void onAppPause(engine::App& app, bool paused) {
  ensureReminderObject(app).getComponent<services::NewNotificationManager>()->OnApplicationPause(paused);
}

}  // namespace frontend
