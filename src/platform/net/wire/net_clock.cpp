/*
 * Wraps the steady clock in a callable without state; only differences between its readings mean
 * anything.
 */
#include "platform/net/wire/net_clock.h"

#include <chrono>

namespace platform {

NetClock steadyNetClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

}  // namespace platform
