/*
 * Fills the scene list with names, positions and builder functions; the offline and the online
 * table share one builder.
 */
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/table_scene.h"

namespace scenes {

void registerFrontEndScenes(engine::App& app) {
  engine::SceneList& list = app.scenes();
  list.add(LaunchSceneName, 0, buildLaunchScene);
  list.add("TakeName", 1, buildTakeNameScene);
  list.add("MainMenu", 2, buildMainMenuScene);
  // Added only when nothing answers to this spelling yet, so an existing entry is kept.
  if (list.find("MAINMENU") == nullptr) list.alias("MAINMENU", "MainMenu");
  list.add("MatchMakingScene", -1, buildMatchMakingScene);
  list.add("UpdateScene", -1, buildUpdateScene);
}

void registerLookedTables(engine::App& app) {
  app.scenes().add(kOfflineTableScene, -1, buildLookedOfflineTable);
  app.scenes().add(kOnlineTableScene, kOnlineTableBuildIndex, buildLookedOfflineTable);
}

}  // namespace scenes
