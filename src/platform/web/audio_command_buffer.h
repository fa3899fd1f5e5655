#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/web/byte_writer.h"

namespace platform::web {

// The audio sink of the browser build: the engine's audio calls of one frame, queued and then
// written for the browser's WebAudio player. Wire layout (little-endian):
//
//   u32 count, then per command: u8 op (Op), u32 source, and by op:
//     Play     str clip, u8 loop, f32 volume, f32 pitch
//     OneShot  str clip, f32 volume, f32 pitch
//     SetVolume f32 volume;  SetMute u8 mute;  SetPitch f32 pitch;  others nothing
//   Release: the source's object is gone; the player stops it and forgets it.
//
// A play is held back for one batch (with what its source does after it), and a play that a
// stop of the same source follows by then is dropped with everything in between; only the
// stop goes out. A scene's duplicate sound object starts its music when the scene is shown,
// at the end of one frame, and removes itself in its first frame: that must not blip.
class AudioCommandBuffer final : public engine::AudioSink {
 public:
  enum class Op : std::uint8_t { Play = 1, OneShot, Pause, Unpause, Stop, SetVolume, SetMute, SetPitch, Release };

  AudioCommandBuffer() { commands_.reserve(64); }

  void play(std::uint32_t source, const engine::AudioClip& clip, bool loop, float volume,
            float pitch) override;
  void oneShot(std::uint32_t source, const engine::AudioClip& clip, float volume, float pitch) override;
  void pause(std::uint32_t source) override { push(Op::Pause, source); }
  void unpause(std::uint32_t source) override { push(Op::Unpause, source); }
  void stop(std::uint32_t source) override;
  void setVolume(std::uint32_t source, float volume) override { push(Op::SetVolume, source).value = volume; }
  void setMute(std::uint32_t source, bool mute) override { push(Op::SetMute, source).flag = mute; }
  void setPitch(std::uint32_t source, float pitch) override { push(Op::SetPitch, source).value = pitch; }
  void release(std::uint32_t source) override { push(Op::Release, source); }

  // Writes the queued commands to out, except the plays of this batch (and what their
  // sources did after them), which wait for the next flush.
  void flush(ByteWriter& out);
  std::size_t pending() const { return live_; }

 private:
  struct Command {
    Op op = Op::Stop;
    std::uint32_t source = 0;
    std::string clip;
    bool flag = false;   // loop or mute
    float value = 0;     // volume, or pitch for SetPitch
    float pitch = 1;
    bool dropped = false;
    bool held = false;  // waited one flush already
  };
  Command& push(Op op, std::uint32_t source);
  static void write(const Command& c, ByteWriter& out);

  // Commands are kept (and their strings' buffers reused) across frames; used_ counts the
  // slots in use this batch, live_ those not dropped.
  std::vector<Command> commands_;
  std::size_t used_ = 0;
  std::size_t live_ = 0;
  std::vector<std::uint32_t> holding_;  // sources whose commands wait, during a flush
};

}  // namespace platform::web
