// Frame cost of a busy scene: 200 objects, 20 per-frame steps, 10 running sequences.
#include <benchmark/benchmark.h>

#include "busy_scene.h"

namespace {

void prepare(engine::App& app) {
  app.scenes().add("Busy", 0, enginetest::buildBusyScene);
  app.loadScene("Busy");
  // At 1/60 s a frame, 120 frames take the scene two seconds past loading, so first-frame work
  // stays out of the timed loop.
  for (int i = 0; i < 120; ++i) app.frame(1 / 60.0f);
}

void BM_BusyFrame(benchmark::State& state) {
  engine::App app;
  prepare(app);
  for (auto _ : state) app.frame(1 / 60.0f);
  state.SetLabel("200 objects, 20 steps, 10 sequences");
}
BENCHMARK(BM_BusyFrame);

void BM_BusyFrameWithDisplayList(benchmark::State& state) {
  engine::App app;
  prepare(app);
  for (auto _ : state) {
    app.frame(1 / 60.0f);
    // DoNotOptimize makes the size count as used, so the compiler cannot drop the work that leads
    // to it.
    benchmark::DoNotOptimize(app.buildDisplayList().nodes.size());
  }
}
BENCHMARK(BM_BusyFrameWithDisplayList);

}  // namespace
