/*
 * Fills the room number into the invitation's address and text, and checks numbers that arrive
 * from outside.
 */
#include "lobby/invitation.h"

#include <algorithm>

namespace lobby {

std::string Invitation::link(std::string_view storePageUrl, std::string_view room) {
  std::string out(storePageUrl);
  constexpr std::string_view kRoom = "{room}";
  const std::size_t at = out.find(kRoom);
  // Replaces the first "{room}" only: "?room={room}" with 12345 gives "?room=12345", and an
  // address without it comes back unchanged.
  if (at != std::string::npos) out.replace(at, kRoom.size(), room);
  return out;
}

std::string Invitation::text(std::string_view room, std::string_view link) {
  std::string out = "Come And Play With Me. RoomId is: ";
  out.append(room);
  out += " \nStart>>PlayWithFriends>>Join\n\n\n\n You can also download the game from the link below:\n";
  out.append(link);
  return out;
}

bool Invitation::isRoomNumber(std::string_view text) {
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace lobby
