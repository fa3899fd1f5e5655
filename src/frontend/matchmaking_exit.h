#pragma once
#include "platform/engine/app.h"

namespace frontend {

// The way out of the simulated matchmaking: its Cancel button and the back key go back to
// the main menu before a table is found, and the entry fee taken for the match comes back.
class MatchmakingExit : public engine::Component {
 public:
  void update() override;
  void Leave();

 private:
  bool left_ = false;  // one refund, however often it is asked for before the menu loads
};

}  // namespace frontend
