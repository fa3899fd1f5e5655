#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct Options {
  int seats = 5;
  long matches = 10;
  std::uint32_t seed = 1;
  bool idle = false;        // the player never presses; the countdown puts for them
  float step = 0.05f;       // seconds per frame
  double maxSeconds = 36000; // a match still running after this much game time is given up
  bool quiet = false;       // no line per match
  bool room = false;        // friends-room matches between headless phones instead
  int phones = 2;           // phones in the room
  bool help = false;
};

// Reads the command line (without the program name). On bad input returns nothing and
// sets `error` to a line for the player.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

const char* usage();

}  // namespace sim
