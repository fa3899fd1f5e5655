#include "frontend/app_pause.h"
#include "frontend/store_page.h"
#include "frontend/update_app.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/frontend/ui_kit.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;

void buildUpdateScene(engine::App& app) {
  services::buildSoundObjects(app);
  frontend::ensureReminderObject(app);
  frontend::ScreenLayout* layout = nullptr;
  GameObject& root = canvas(app, layout);
  picture(app, &root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;
  GameObject& logo = picture(app, &root, "Logo", "logo", centre({0, -190}, {260, 117}));
  layout->add(logo, centre({0, -190}, {260, 117}), centre({0, -115}, {220, 99}));
  GameObject& box = card(app, &root, "UpdateCard", {310, 220});
  layout->add(box, centre({0, 20}, {310, 220}), centre({0, 60}, {360, 200}));
  label(app, &box, "Message", "A new version of Pilorin is ready in the store.", 18,
        at({0.5f, 0}, {0, 55}, {270, 70}), Ink);
  GameObject& updaterHost = node(app, &root, "UpdateApp", centre({0, 0}, {0, 0}));
  auto& updater = updaterHost.addComponent<frontend::UpdateApp>();
  updaterHost.addComponent<frontend::StorePage>();
  engine::ObjectRef self(&updater.gameObject());
  auto call = [self](void (frontend::UpdateApp::*op)()) {
    return [self, op] {
      if (self)
        if (auto* u = self->getComponent<frontend::UpdateApp>()) (u->*op)();
    };
  };
  button(app, &box, "UpdateButton", "Update", at({0.5f, 1}, {-72, -44}, {130, 52}), call(&frontend::UpdateApp::UpdatetheApp));
  button(app, &box, "NotNowButton", "Not now", at({0.5f, 1}, {72, -44}, {130, 52}), call(&frontend::UpdateApp::MoveBitch));
}

}  // namespace scenes
