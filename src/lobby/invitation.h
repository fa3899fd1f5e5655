#pragma once
#include <string>
#include <string_view>

namespace lobby {

// The invitation the room master shares, and the address that ends it.
struct Invitation {
  static constexpr const char* Subject = "Let's Play Together";
  static constexpr const char* Title = "Pilorin: Family Card Game";

  // The store page address for a room: `storePageUrl` with "{room}" replaced by the number.
  static std::string link(std::string_view storePageUrl, std::string_view room);
  // "Come And Play With Me. RoomId is: NNNNN \nStart>>PlayWithFriends>>Join\n\n\n\n You can
  // also download the game from the link below:\n" followed by the link.
  static std::string text(std::string_view room, std::string_view link);
  // Whether a room number from outside (a page address) is one the join panel takes: one to
  // five digits.
  static bool isRoomNumber(std::string_view text);
};

}  // namespace lobby
