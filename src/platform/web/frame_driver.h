#pragma once
#include <cstdint>

#include "platform/engine/app.h"
#include "platform/web/audio_command_buffer.h"
#include "platform/web/byte_writer.h"
#include "platform/web/display_diff_writer.h"

namespace platform::web {

// Runs the App from the browser's animation frames and packs what the page must do into one
// buffer per call. Layout (little-endian):
//
//   u32 flags (bit 0: keep the screen awake; bit 1: network news may wait for the next due frame)
//   the display diff (DisplayDiffWriter), then the audio commands (AudioCommandBuffer)
//
// The browser's frame time is capped, so a tab coming back from the background does not jump
// the game ahead, then multiplied by the speed; a long step is cut into engine frames of at
// most kMaxStep seconds, so a faster clock changes nothing the rules count in frames. Only a
// rest's quiet time, in which the game has nothing due, runs in longer frames.
class FrameDriver {
 public:
  static constexpr float kMaxWallStep = 0.1f;
  static constexpr float kMaxStep = 1.0f / 30.0f;
  static constexpr float kMaxRestStep = 10.1f;  // the page's longest rest and a late timer's margin
  static constexpr float kMaxQuietStep = 1.0f;
  static constexpr double kDueMargin = 1e-4;
  static constexpr std::uint32_t kKeepAwake = 1;
  static constexpr std::uint32_t kNewsCanWait = 2;

  explicit FrameDriver(engine::App& app);
  ~FrameDriver();
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  void setSpeed(int speed) {
    speed_ = speed < 1 ? 1 : speed;
    diff_.setClockRate(static_cast<float>(speed_));
  }
  int speed() const { return speed_; }
  void resize(float width, float height, float density);

  // Runs the frames for wallSeconds of the browser's time and packs the result; returns the
  // number of engine frames run. A page that let frames go by on purpose (nothing was due)
  // lets more of its time through, up to kMaxRestStep.
  int step(double wallSeconds, double maxWallSeconds = kMaxWallStep);
  // Whether the last output changes anything on the page (the screen or the sound).
  bool changed() const { return changed_; }
  // Seconds of the browser's time until the game next has something to do by itself.
  double secondsUntilDue() const;
  // Packs the current state without running a frame (the page's first paint).
  void pack();

  const std::uint8_t* output() const { return out_.data(); }
  std::size_t outputSize() const { return out_.size(); }
  std::size_t outputCapacity() const { return out_.capacity(); }
  AudioCommandBuffer& audio() { return audio_; }
  // What the player typed into a field of the page (see DisplayDiffWriter::typedOnPage).
  void typedOnPage(std::uint32_t id, const std::string& text) { diff_.typedOnPage(id, text); }

 private:
  engine::App& app_;
  AudioCommandBuffer audio_;
  DisplayDiffWriter diff_;
  ByteWriter out_{64 * 1024};
  int speed_ = 1;
  bool changed_ = true;
};

}  // namespace platform::web
