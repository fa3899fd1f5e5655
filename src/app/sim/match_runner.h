#pragma once
#include <cstdint>
#include <string>

#include "app/sim/sim_options.h"
#include "headless/driver.h"

namespace sim {

enum class Outcome { Won, Lost, Stopped, Unfinished };
const char* outcomeName(Outcome o);

struct MatchResult {
  Outcome outcome = Outcome::Unfinished;
  long puts = 0;          // cards landed on the pile, all seats
  long playerPuts = 0;
  long captures = 0;      // piles taken, all seats
  long playerCaptures = 0;
  double gameSeconds = 0;
  long frames = 0;
};

// Plays offline matches on one headless phone, one after another, as a player would: the
// profile carries over from match to match.
class MatchRunner {
 public:
  explicit MatchRunner(const Options& options);
  MatchResult play();
  headless::Driver& driver() { return driver_; }

 private:
  Options options_;
  headless::Driver driver_;
};

}  // namespace sim
