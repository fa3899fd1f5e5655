/*
 * Registers the browser's scene builders under the names that loadScene() uses, and tells which
 * name to open first. WebGame passes the same chooser flag to both functions, so the opening scene
 * and "MainMenu" agree.
 */
#include "app/web/web_scenes.h"

#include "app/web/seat_chooser.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/room_table_scene.h"
#include "scenes/table_scene.h"

namespace webapp {

void registerWebScenes(engine::App& app, bool chooserAsMenu) {
  app.scenes().add("Chooser", -1, buildChooserScene);
  scenes::registerTableScenes(app);
  scenes::registerFrontEndScenes(app);
  scenes::registerLookedTables(app);
  scenes::registerRoomScene(app);
  if (chooserAsMenu) app.scenes().add("MainMenu", 2, buildChooserScene);
}

const char* firstWebScene(bool chooser) { return chooser ? "Chooser" : scenes::LaunchSceneName; }

}  // namespace webapp
