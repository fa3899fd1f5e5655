#pragma once
#include "platform/engine/app.h"

namespace scenes {

inline constexpr const char* kOfflineTableScene = "1AI";
// The table the simulated matchmaking loads, by its build position (the profile's "PlayerScene").
inline constexpr const char* kOnlineTableScene = "OnlineTable";
inline constexpr int kOnlineTableBuildIndex = 4;

// The offline table: the player against one to four computer seats, as many as the profile's
// "No" says. Needs a profile store among the App's services.
void buildOfflineTable(engine::App& app);

// Adds "1AI" and the simulated online table (build position 4) to the App's scene list.
void registerTableScenes(engine::App& app);

}  // namespace scenes
