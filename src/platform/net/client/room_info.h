#pragma once
#include <string>

namespace platform {

// The current room.
struct RoomInfo {
  std::string name;
  int maxPlayers = 5;
  bool isOpen = true;
  bool isVisible = true;
  std::string sceneName;  // the scene the room master last loaded with scene following
};

}  // namespace platform
