#include "lobby/room_nickname.h"

#include "platform/net/wire/wire_limits.h"

namespace lobby {

std::string roomNickname(std::string_view playerName, std::string_view fallback) {
  if (playerName.empty()) return std::string(fallback);
  std::size_t end = playerName.size();
  if (end > platform::wire::kMaxNicknameBytes) {
    end = platform::wire::kMaxNicknameBytes;
    // Back to the start of the character the bound falls in (never inside a sequence).
    while (end > 0 && (static_cast<unsigned char>(playerName[end]) & 0xC0) == 0x80) --end;
  }
  return std::string(playerName.substr(0, end));
}

}  // namespace lobby
