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

int FrameDriver::step(double wallSeconds, double maxWallSeconds) {
  if (!(wallSeconds > 0)) wallSeconds = 0;  // also catches NaN
  const float cap = std::clamp(static_cast<float>(maxWallSeconds == maxWallSeconds ? maxWallSeconds : 0), kMaxWallStep, kMaxRestStep);
  const float wall = std::min(static_cast<float>(wallSeconds), cap);
  const float total = wall * static_cast<float>(speed_);
  // Of a rest, the time the game said nothing falls due in runs in frames of up to
  // kMaxQuietStep: nothing moves there, and a ten-second rest costs ten frames, not three
  // hundred. What comes after (a timer that fired late) runs in ordinary frames.
  const float quiet = wall > kMaxWallStep ? static_cast<float>(std::min<double>(total, app_.secondsUntilDue())) : 0;
  const int quietFrames = quiet > 0 ? static_cast<int>(std::ceil(quiet / kMaxQuietStep - 1e-4f)) : 0;
  const float rest = total - quiet;
  const int frames = rest > 1e-6f || quietFrames == 0 ? std::max(1, static_cast<int>(std::ceil(rest / kMaxStep - 1e-4f))) : 0;
  for (int i = 0; i < quietFrames; ++i) app_.frame(quiet / static_cast<float>(quietFrames));
  for (int i = 0; i < frames; ++i) app_.frame(rest / static_cast<float>(frames));
  pack();
  return quietFrames + frames;
}

void FrameDriver::pack() {
  out_.clear();
  const std::size_t flagsAt = out_.reserveU32();
  const bool drawn = diff_.write(app_.buildDisplayList(), out_);
  const std::size_t audioAt = out_.size();
  audio_.flush(out_);
  // More than the command count means commands; plays held back for the next batch are news too.
  changed_ = drawn || out_.size() > audioAt + 4 || audio_.pending() > 0;
  out_.patchU32(flagsAt, (app_.keepAwake() ? kKeepAwake : 0) | (app_.networkNewsCanWait() ? kNewsCanWait : 0));
}

double FrameDriver::secondsUntilDue() const {
  const double due = app_.secondsUntilDue() / static_cast<double>(speed_);
  // A rest of exactly that long may end a hair short of it (the frames' float steps): a tenth
  // of a millisecond more lands past it.
  return due > 0 ? due + kDueMargin : due;
}

}  // namespace platform::web
