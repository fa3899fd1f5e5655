#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "headless/room_phones.h"
#include "platform/engine/random.h"

namespace headless {

// Players at the room table who think before they put: each presses PUT a seeded moment,
// drawn from [minSeconds, maxSeconds] of its own game time, after its put button shows, and
// draws a new moment each time the button shows again.
class PutPressers {
 public:
  PutPressers(int phones, std::uint32_t seed, float minSeconds, float maxSeconds);

  // One frame's presses on `phones`. A phone `skip` names (if given) neither presses nor forgets
  // the moment it drew, as a player who looks away.
  void press(RoomPhones& phones, const std::function<bool(int)>& skip = {});

 private:
  engine::Random thinking_;
  std::vector<double> pressAt_;
  float minSeconds_, maxSeconds_;
};

}  // namespace headless
