/*
 * Judges health from a snapshot the caller fills in, the first failing check giving the text.
 */
#include "health.h"

namespace server {

HealthAnswer liveness(const HealthState& state) {
  for (std::size_t i = 0; i < state.workerTicksMs.size(); ++i) {
    // A tick exactly 10000 ms old still passes, 10001 does not; with no workers nothing can stall.
    if (state.nowMs - state.workerTicksMs[i] > kWorkerStallMs) return {false, "room worker " + std::to_string(i) + " stalled"};
  }
  return {true, "ok"};
}

HealthAnswer readiness(const HealthState& state) {
  if (!state.serving) return {false, "starting"};
  if (state.stopping) return {false, "stopping"};
  HealthAnswer alive = liveness(state);
  if (!alive.ok) return alive;
  if (state.draining) return {false, "draining"};
  if (state.nodeMode && !state.directoryReachable) return {false, "room directory unreachable"};
  return {true, "ready"};
}

}  // namespace server
