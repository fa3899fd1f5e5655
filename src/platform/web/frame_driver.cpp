/*
 * Turns browser time into one or more engine frames, then packs flags, display changes and audio
 * once for all of them. The App holds a pointer to the audio queue until the destructor detaches
 * it, so the App must outlive the driver.
 */
#include "platform/web/frame_driver.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

FrameDriver::FrameDriver(engine::App& app)
    : app_(app), diff_([&app](std::uint32_t id) { return app.objectById(id) != nullptr; }) {
  app_.setAudioSink(&audio_);
}

FrameDriver::~FrameDriver() { app_.setAudioSink(nullptr); }

void FrameDriver::resize(float width, float height, float density) {
  engine::Screen& s = app_.screen();
  // A zero-sized or absurd report (a hidden tab, a broken browser) keeps the last size.
  if (!(width >= 1 && width <= 100000 && height >= 1 && height <= 100000)) return;
  s.width = width;
  s.height = height;
  if (density > 0 && density <= 16) s.density = density;
}

int FrameDriver::step(double wallSeconds) {
  if (!(wallSeconds > 0)) wallSeconds = 0;  // also catches NaN
  const float wall = std::min(static_cast<float>(wallSeconds), kMaxWallStep);
  const float total = wall * static_cast<float>(speed_);
  // The small subtraction keeps float rounding from adding a frame: 0.1 s at speed 1 gives 3
  // frames, not 4. A zero step still runs one.
  const int frames = std::max(1, static_cast<int>(std::ceil(total / kMaxStep - 1e-4f)));
  const float dt = total / static_cast<float>(frames);
  for (int i = 0; i < frames; ++i) app_.frame(dt);
  pack();
  return frames;
}

void FrameDriver::pack() {
  out_.clear();
  out_.u32(app_.keepAwake() ? kKeepAwake : 0);
  diff_.write(app_.buildDisplayList(), out_);
  audio_.flush(out_);
}

}  // namespace platform::web
