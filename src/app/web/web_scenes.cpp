#include "app/web/web_scenes.h"

#include "app/web/seat_chooser.h"
#include "scenes/main_menu_placeholder.h"
#include "scenes/table_scene.h"

namespace webapp {

void registerWebScenes(engine::App& app) {
  app.scenes().add("Chooser", -1, buildChooserScene);
  scenes::registerTableScenes(app);
  // Until the main menu exists the chooser stands in for it, so the tables' leave and
  // restart controls lead back to a screen the player can go on from.
  if (!app.scenes().find("MainMenu")) {
    app.scenes().add("MainMenu", 2, buildChooserScene);
    app.scenes().alias("MAINMENU", "MainMenu");
  }
  scenes::registerMainMenuPlaceholder(app);
}

}  // namespace webapp
