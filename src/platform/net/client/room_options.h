#pragma once

namespace platform {

// Options for a new room.
struct RoomOptions {
  int maxPlayers = 5;  // 1 to 5
  bool isOpen = true;
  bool isVisible = true;
};

}  // namespace platform
