#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace frontend {

// A typed name is outside input: it becomes the profile's "PlayerName", the table's label and
// the room nickname. It is stored as typed: every place that shows it fits it to its plate
// (shrinking, then "…"). The bound only keeps a pasted page out of the profile store; it is
// far above any name a person types. The room service has a tighter bound of its own, which
// the lobby applies to the nickname it sends (lobby::roomNickname).
inline constexpr std::size_t MaxPlayerNameLength = 100;  // characters (code points)

// The typed text kept to valid UTF-8 without control characters (C0, DEL, C1) and cut to
// MaxPlayerNameLength characters. Blanks are kept: a name of blanks is a name.
std::string cleanPlayerName(std::string_view typed);

}  // namespace frontend
