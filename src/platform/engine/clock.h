#pragma once
#include <cstdint>

namespace engine {

// The game clock, sampled once at the start of each frame. Scaled time stands still while the
// time scale is 0; unscaled time always moves.
struct GameClock {
  double time = 0;           // scaled seconds since the App started
  double unscaledTime = 0;
  float deltaTime = 0;       // this frame's scaled seconds
  float unscaledDeltaTime = 0;
  float timeScale = 1;       // takes effect from the next frame on
  std::uint64_t frame = 0;   // frames begun so far

  void advance(float dt) {
    ++frame;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    unscaledTime += dt;
    time += deltaTime;
  }
};

}  // namespace engine
