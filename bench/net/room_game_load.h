#pragma once
#include <functional>
#include <string>

namespace bench {

struct GameLoadOptions {
  int rooms = 20;
  double seconds = 20;
  int threads = 6;
  std::string url;                      // the server's /rooms
  std::function<double()> serverCpu;    // the server process's CPU seconds so far
};

// R rooms x 5 headless phones running the real room table at 60 frames a second, each player
// putting a second or two after its turn comes. Prints server CPU per player, the latency from
// a put to its card's call reaching the other phones, and bytes per player per second.
int runGameLoad(const GameLoadOptions& options);

}  // namespace bench
