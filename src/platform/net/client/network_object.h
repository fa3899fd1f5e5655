#pragma once
#include <cstdint>
#include <string>

namespace platform {

// An object that exists on every phone of the room. Objects made with RoomClient::instantiate
// belong to their creator's seat; objects fixed in a scene have ownerSeat 0 and are controlled by
// the room master.
struct NetworkObject {
  std::int32_t id = 0;
  int ownerSeat = 0;
  std::string templateName;
  float x = 0, y = 0, rotation = 0;
};

}  // namespace platform
