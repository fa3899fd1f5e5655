#pragma once
#include <string>
#include <string_view>

namespace lobby {

// The nickname a phone shows in rooms: the profile's name as stored, cut on a whole character
// to the room service's bound (platform::wire::kMaxNicknameBytes, 64 bytes: 64 Latin letters, 21
// CJK characters, 16 emoji), or `fallback` when the name is empty. The other phones fit it to
// their plates like any name.
std::string roomNickname(std::string_view playerName, std::string_view fallback);

}  // namespace lobby
