// Liveness and readiness: what makes a server not alive, and what makes it not ready for players.
#include <gtest/gtest.h>

#include "health.h"

namespace {

using server::HealthState;

TEST(Health, ReadinessAndLiveness) {
  HealthState ok;
  ok.serving = true;
  ok.nowMs = 50000;
  // Two workers, 10 ms and 100 ms behind now.
  ok.workerTicksMs = {49990, 49900};
  struct Case {
    const char* name;
    HealthState state;
    bool alive, ready;
    const char* why;  // readiness text
  };
  // Copies the ready state and changes only what a row names, so the row's result comes from that
  // change.
  auto with = [&](auto change) {
    HealthState s = ok;
    change(s);
    return s;
  };
  // A worker may lag up to 10000 ms: a last tick at 40000 passes, one at 39999 is 10001 ms old and
  // counts as stalled. That is the only row that is not alive; the other failing rows are alive
  // but not ready. An unreachable directory matters only in node mode.
  const Case cases[] = {
      {"serving", ok, true, true, "ready"},
      {"alone, no directory to reach", with([](HealthState& s) { s.directoryReachable = false; }), true, true, "ready"},
      {"node with its directory", with([](HealthState& s) { s.nodeMode = true; }), true, true, "ready"},
      {"node without its directory", with([](HealthState& s) { s.nodeMode = true; s.directoryReachable = false; }), true, false,
       "room directory unreachable"},
      {"draining", with([](HealthState& s) { s.draining = true; }), true, false, "draining"},
      {"stopping", with([](HealthState& s) { s.stopping = true; }), true, false, "stopping"},
      {"not listening yet", with([](HealthState& s) { s.serving = false; }), true, false, "starting"},
      {"a worker stuck for 10 s", with([](HealthState& s) { s.workerTicksMs[1] = 50000 - 10001; }), false, false,
       "room worker 1 stalled"},
      {"a worker 10 s behind exactly", with([](HealthState& s) { s.workerTicksMs[1] = 40000; }), true, true, "ready"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(server::liveness(c.state).ok, c.alive);
    const auto ready = server::readiness(c.state);
    EXPECT_EQ(ready.ok, c.ready);
    EXPECT_EQ(ready.text, c.why);
  }
}

}  // namespace
