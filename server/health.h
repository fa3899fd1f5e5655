#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// What the server's liveness and readiness are judged on.
struct HealthState {
  bool serving = false;   // listening, its loops running
  bool stopping = false;  // closing every connection
  bool draining = false;  // a node taking no new rooms
  bool nodeMode = false;
  bool directoryReachable = true;
  std::int64_t nowMs = 0;                  // steady clock
  std::vector<std::int64_t> workerTicksMs;  // each room worker's last tick, steady clock
};

struct HealthAnswer {
  bool ok = false;
  std::string text;  // one line: "ok", "ready", or why not
};

// A room worker whose loop has not ticked for this long is stuck: the server is not alive.
constexpr std::int64_t kWorkerStallMs = 10000;

// Alive: every room worker's loop still turns (the HTTP thread answering is the rest of it).
HealthAnswer liveness(const HealthState& state);
// Ready for new players: alive, serving, not stopping nor draining, and in node mode with the
// room directory reachable (without it no room can be created or found).
HealthAnswer readiness(const HealthState& state);

}  // namespace server
