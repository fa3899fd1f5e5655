#pragma once
#include <string>

namespace lobby {

// The lobby's settings, provided to the App by the platform's entry point.
struct LobbySettings {
  // The address that ends the invitation. "{room}" in it is replaced by the room number, so
  // on the web the invitation opens the game's own page with ?room=NNNNN.
  std::string storePageUrl;
  // A room number the page was opened with (an invitation link): the menu opens the join
  // panel with it filled in, once. Digits only, at most five.
  std::string linkedRoom;
};

}  // namespace lobby
