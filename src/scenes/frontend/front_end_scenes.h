#pragma once
#include "platform/engine/app.h"

namespace scenes {

// Registers the front end's scenes: the launch (position 0), "TakeName" (1), "MainMenu" (2,
// also opened as "MAINMENU"), "MatchMakingScene" and "UpdateScene". Call it after the table's
// own registrations: it replaces a "MainMenu" registered before it.
void registerFrontEndScenes(engine::App& app);
// Registers the tables ("1AI" and position 4) with the menu's choices on them, in place of
// the plain tables.
void registerLookedTables(engine::App& app);

inline constexpr const char* LaunchSceneName = "Launch";

void buildLaunchScene(engine::App& app);
void buildTakeNameScene(engine::App& app);
void buildMainMenuScene(engine::App& app);
void buildMatchMakingScene(engine::App& app);
void buildUpdateScene(engine::App& app);
// The offline table with the menu's choices (cloth, frames, avatars) on it.
void buildLookedOfflineTable(engine::App& app);

}  // namespace scenes

namespace frontend {
// The same, under the front end's own namespace.
inline void registerFrontEndScenes(engine::App& app) { scenes::registerFrontEndScenes(app); }
}  // namespace frontend
