/*
 * Registers a scene whose builder makes the sound objects first, then a small canvas with the
 * component whose start() looks up the sound manager and turns sound back on.
 */
#include "scenes/main_menu_placeholder.h"

#include "kit/builders.h"
#include "services/sound_manager.h"

namespace scenes {

void MainMenuPlaceholder::start() {
  services::SoundManager* sm = services::SoundManager::Instance(app());
  if (!sm) sm = app().findComponent<services::SoundManager>();
  if (!sm) return;
  // Music and effects are handled independently: a missing music source does not stop the effects
  // source from being enabled.
  if (sm->music() && sm->music()->mute()) sm->music()->setMute(false);
  if (sm->SecondOne) sm->SecondOne->setEnabled(true);
}

void buildMainMenuPlaceholder(engine::App& app) {
  services::buildSoundObjects(app);
  engine::GameObject& canvas = kit::box(app, nullptr, "Canvas", engine::Transform::stretch());
  kit::image(app, &canvas, "Background", "menu_bg", engine::Transform::stretch());
  kit::image(app, &canvas, "Logo", "logo", kit::centered({0, -80}, {220, 120}));
  kit::label(app, &canvas, "Title", "Main menu", 24, kit::centered({0, 40}, {300, 40}), true);
  canvas.addComponent<MainMenuPlaceholder>();
}

void registerMainMenuPlaceholder(engine::App& app) {
  // An existing main menu wins, and the alias is then left alone too.
  if (app.scenes().find("MainMenu")) return;
  app.scenes().add("MainMenu", 2, buildMainMenuPlaceholder);
  app.scenes().alias("MAINMENU", "MainMenu");
}

}  // namespace scenes
