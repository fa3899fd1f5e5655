#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/app.h"

namespace table {

class GameManager;

// The turn countdown: 20 seconds on the game clock, shown as "00:SS". Every landing card
// sets it back to 20. When it runs out it presses the put control itself and counts a
// time-out; the second time-out of a match shows a warning, the third stops the match.
class Timer : public engine::Component {
 public:
  table::GameManager* g = nullptr;
  float time = 20;
  std::int32_t Inactive = 0;         // time-outs this match; 65 once the warning was closed
  engine::ObjectRef PutButton;       // the object of the put control's button
  engine::ObjectRef bruh;            // the countdown label
  bool i = true;                     // the stop's game over sound has not played yet
  engine::ObjectRef GameOverThings;  // the time-out panel
  engine::ObjectRef WarningThings;

  static Timer* Instance(engine::App& app) { return app.instance<Timer>(); }

  void start() override;
  void update() override;
  void TimeReset(std::int32_t no);

 private:
  char label_[8] = {};
};

}  // namespace table
