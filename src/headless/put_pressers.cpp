/*
 * Keeps for each phone the game time at which it will press PUT, with -1 meaning that no moment is
 * drawn.
 */
#include "headless/put_pressers.h"

namespace headless {

PutPressers::PutPressers(int phones, std::uint32_t seed, float minSeconds, float maxSeconds)
    : thinking_(seed), pressAt_(static_cast<std::size_t>(phones), -1), minSeconds_(minSeconds), maxSeconds_(maxSeconds) {}

void PutPressers::press(RoomPhones& phones, const std::function<bool(int)>& skip) {
  // Bounded by both counts, so a phone beyond those given to the constructor is ignored.
  for (int i = 0; i < phones.count() && i < static_cast<int>(pressAt_.size()); ++i) {
    if (skip && skip(i)) continue;
    Driver& d = phones.phone(i);
    double& at = pressAt_[static_cast<std::size_t>(i)];
    if (!d.shown("Put_Button")) {
      at = -1;
      continue;
    }
    const double now = d.app().time();
    // A draw of 2 at time 10 presses on the first call at or after 12.
    if (at < 0) at = now + thinking_.range(minSeconds_, maxSeconds_);
    if (now >= at) {
      d.press("Put_Button");
      at = -1;
    }
  }
}

}  // namespace headless
