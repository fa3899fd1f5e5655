#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

// A typed name is outside input: it becomes the profile's "PlayerName", the table's label and
// the room nickname.
inline constexpr std::size_t MaxPlayerNameLength = 16;  // characters (code points)

// The typed text kept to valid UTF-8 without control characters (C0, DEL, C1) and cut to
// MaxPlayerNameLength characters. Blanks are kept: a name of blanks is a name.
std::string cleanPlayerName(std::string_view typed);

}  // namespace frontend
