#pragma once
#include <cstdint>
#include <vector>

#include "app/sim/sim_options.h"

namespace sim {

struct RoomMatchResult {
  std::int32_t winner = 0;  // seat identifier the first end message named; 0 if none came
  long puts = 0;            // cards put, all seats
  long captures = 0;
  double gameSeconds = 0;   // from the room table's start to the end panel on every phone
  long frames = 0;
  std::vector<long> callsSent;  // per phone, remote calls it sent
};

// Plays whole friends-room matches: two to five headless phones in one room of an in-process
// room service, each player putting a short seeded moment after its turn comes (or never,
// with --idle: the turn timers put for them).
class RoomMatchRunner {
 public:
  explicit RoomMatchRunner(const Options& options) : options_(options) {}
  RoomMatchResult play(long match);

 private:
  Options options_;
};

}  // namespace sim
