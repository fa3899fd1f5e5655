#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text from outside (keys, page options, file contents) made safe for a one-line log entry:
// quoted, control bytes escaped, cut at maxBytes.
std::string quotedForLog(std::string_view text, std::size_t maxBytes = 80);

}  // namespace platform
