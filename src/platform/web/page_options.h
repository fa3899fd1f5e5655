#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

// The page address options the browser build understands, for tests and trials:
//   ?speed=N  runs the game clock N times faster (whole numbers 1 to 20); the rules are the
//             same, only every frame's time step is longer
//   ?seed=N   a fixed random seed (0 to 4294967295), so a page load replays the same match
//   ?chooser=1  opens a seat chooser in place of the launch and the menu, straight to a table
//   ?room=NNNNN an invitation: the menu opens the join panel with this room number (one to
//             five digits)
// (?profile=NAME is read by the profile store itself.) A value out of range or not a number
// is ignored with a line in `problems`.
struct PageOptions {
  static constexpr int kMinSpeed = 1;
  static constexpr int kMaxSpeed = 20;

  int speed = 1;
  std::optional<std::uint32_t> seed;
  bool chooser = false;
  std::string room;
  std::vector<std::string> problems;

  // query: the address's search part, with or without the leading '?'.
  static PageOptions parse(std::string_view query);
  // The current page's options (the browser build); no options natively.
  static PageOptions fromPage();
  // The current page's address without its options (origin and path), "" natively.
  static std::string pageAddress();
};

}  // namespace platform::web
