#pragma once
#include "platform/engine/app.h"

namespace scenes {

inline constexpr const char* kRoomTableScene = "OnlineBaby";

// The friends room table: every seat a player on another phone of the room. Needs the room
// service client and a profile store among the App's services.
void buildRoomTable(engine::App& app);

// Adds "OnlineBaby" to the App's scene list, in place of any scene of that name.
void registerRoomScene(engine::App& app);

// The texts of the quick-message list, in order.
inline constexpr const char* kQuickMessages[6] = {"Hello!", "Good luck!", "Nice one!", "Your turn!", "Well played!",
                                                  "Oops!"};

}  // namespace scenes
