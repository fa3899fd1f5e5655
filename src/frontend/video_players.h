#pragma once
#include "platform/engine/app.h"

namespace frontend {

// The simulated matchmaking ("MatchMakingScene"): cycles the "MATCHMAKING" text on its own
// object, and after a random 6 to 10 seconds loads the table at the profile's "PlayerScene".
class VideoPlayeres : public engine::Component {
 public:
  static constexpr float MinWait = 6.0f;
  static constexpr float MaxWait = 10.0f;

  void start() override;

 private:
  engine::Sequence Blink();
  engine::Sequence LoadScene();
};

}  // namespace frontend
