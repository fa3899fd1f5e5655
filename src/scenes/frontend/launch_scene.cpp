/*
 * Builds the loading screen: a picture background, a logo placed for both orientations, a caption,
 * and a zero-sized object that carries the LoadMainMenu component.
 */
#include "frontend/app_pause.h"
#include "frontend/load_main_menu.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/frontend/front_end_canvas.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;

void buildLaunchScene(engine::App& app) {
  services::buildSoundObjects(app);
  frontend::ensureReminderObject(app);
  frontend::ScreenLayout* layout = nullptr;
  GameObject& root = canvas(app, layout);
  // The picture is stretched over the whole canvas, so its own proportions are given up rather
  // than leaving uncovered edges.
  kit::picture(app, &root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;
  GameObject& logo = kit::picture(app, &root, "Logo", "logo", kit::centered({0, -40}, {300, 135}));
  layout->add(logo, kit::centered({0, -40}, {300, 135}), kit::centered({0, -30}, {360, 162}));
  kit::label(app, &root, "LoadingText", "Loading...", 18, kit::centered({0, 90}, {240, 30}));
  kit::box(app, &root, "LoadMainMenu", kit::centered({0, 0}, {0, 0})).addComponent<frontend::LoadMainMenu>();
}

}  // namespace scenes
