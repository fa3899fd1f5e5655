/*
 * Tests a call's arguments against its table entry and picks the deal size for a player count.
 */
#include "room/room_calls.h"

namespace room {

bool argsMatch(const CallRule& rule, const platform::NetArgs& args) {
  if (args.size() != rule.argCount) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool isInt = std::holds_alternative<std::int32_t>(args[i]);
    // Only int or not int is compared, so any other alternative passes as Text.
    if (isInt != (rule.args[i] == Arg::Int)) return false;
  }
  return true;
}

std::optional<std::int32_t> dealSize(int players) {
  switch (players) {
    case 1: return 1;
    case 2: return 26;
    case 3: return 17;
    case 4: return 13;
    case 5: return 10;
    default: return std::nullopt;
  }
}

}  // namespace room
