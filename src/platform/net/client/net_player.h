#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/net/wire/net_value.h"

namespace platform {

// A player of the current room as this phone sees it.
struct NetPlayer {
  int seat = 0;  // 1..5, lowest free at join; also the player's object id block (1000 * seat + n)
  std::string nickname;
  bool isLocal = false;
  bool isMaster = false;
  bool isInactive = false;  // lost the connection; the seat is kept for a rejoin within the grace
  std::map<std::string, NetValue, std::less<>> properties;
};

}  // namespace platform
