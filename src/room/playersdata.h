#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/handle.h"

namespace room {

// One entry of the room's player registry, as the player's own phone announced it.
struct PLAYERSDATA {
  std::string Name;
  std::string dp;         // avatar name
  std::string frameName;
  engine::ObjectRef PlayerGO;
  std::int32_t Wins = 0;
  std::int32_t coins = 0;
  std::int32_t trophies = 0;
  std::int32_t ViewId = 0;
};

}  // namespace room
