#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A remote-call argument or a player property value: a 32-bit signed integer or a string.
using NetValue = std::variant<std::int32_t, std::string>;
using NetArgs = std::vector<NetValue>;

}  // namespace platform
