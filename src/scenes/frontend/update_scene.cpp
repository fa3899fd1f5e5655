/*
 * Builds the screen that offers a newer version, with one button to update and one to decline.
 * Both go through a small helper that turns an UpdateApp member function into a tap handler. The
 * scene decides nothing itself; it only connects the buttons to the component.
 */
#include "frontend/app_pause.h"
#include "frontend/store_page.h"
#include "frontend/update_app.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/frontend/front_end_canvas.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;

void buildUpdateScene(engine::App& app) {
  services::buildSoundObjects(app);
  frontend::ensureReminderObject(app);
  frontend::ScreenLayout* layout = nullptr;
  GameObject& root = canvas(app, layout);
  kit::picture(app, &root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;
  GameObject& logo = kit::picture(app, &root, "Logo", "logo", kit::centered({0, -190}, {260, 117}));
  layout->add(logo, kit::centered({0, -190}, {260, 117}), kit::centered({0, -115}, {220, 99}));
  GameObject& box = kit::card(app, kTheme, &root, "UpdateCard", {310, 220});
  // Turned, the card is wider and lower, leaving room for the logo within 360 px of height.
  layout->add(box, kit::centered({0, 20}, {310, 220}), kit::centered({0, 60}, {360, 200}));
  kit::label(app, &box, "Message", "A new version of Pilorin is ready in the store.", 18,
        kit::at({0.5f, 0}, {0, 55}, {270, 70}), kTheme.ink);
  GameObject& updaterHost = kit::box(app, &root, "UpdateApp", kit::centered({0, 0}, {0, 0}));
  auto& updater = updaterHost.addComponent<frontend::UpdateApp>();
  updaterHost.addComponent<frontend::StorePage>();
  engine::ObjectRef self(&updater.gameObject());
  // The inner lambda must copy op, because the parameter is gone by the time a tap arrives.
  auto call = [self](void (frontend::UpdateApp::*op)()) {
    return [self, op] {
      if (self)
        if (auto* u = self->getComponent<frontend::UpdateApp>()) (u->*op)();
    };
  };
  // The centres lie 144 apart and each button is 130 wide, which leaves a gap of 14.
  kit::button(app, kTheme, &box, "UpdateButton", "Update", kit::at({0.5f, 1}, {-72, -44}, {130, 52}), call(&frontend::UpdateApp::UpdatetheApp));
  kit::button(app, kTheme, &box, "NotNowButton", "Not now", kit::at({0.5f, 1}, {72, -44}, {130, 52}), call(&frontend::UpdateApp::MoveBitch));
}

}  // namespace scenes
