#include "platform/web/audio_command_buffer.h"

#include <algorithm>
#include <utility>

namespace platform::web {

AudioCommandBuffer::Command& AudioCommandBuffer::push(Op op, std::uint32_t source) {
  if (used_ == commands_.size()) commands_.emplace_back();
  Command& c = commands_[used_++];
  c.op = op;
  c.source = source;
  c.clip.clear();
  c.flag = false;
  c.value = 0;
  c.pitch = 1;
  c.dropped = false;
  c.held = false;
  ++live_;
  return c;
}

void AudioCommandBuffer::play(std::uint32_t source, const engine::AudioClip& clip, bool loop,
                              float volume, float pitch) {
  Command& c = push(Op::Play, source);
  c.clip = clip.name;
  c.flag = loop;
  c.value = volume;
  c.pitch = pitch;
}

void AudioCommandBuffer::oneShot(std::uint32_t source, const engine::AudioClip& clip, float volume,
                                 float pitch) {
  Command& c = push(Op::OneShot, source);
  c.clip = clip.name;
  c.value = volume;
  c.pitch = pitch;
}

void AudioCommandBuffer::stop(std::uint32_t source) {
  // The latest play of this source in the batch, unless a stop came after it.
  std::size_t i = used_;
  while (i > 0) {
    const Command& c = commands_[i - 1];
    if (!c.dropped && c.source == source && (c.op == Op::Play || c.op == Op::Stop)) break;
    --i;
  }
  if (i > 0 && commands_[i - 1].op == Op::Play) {
    // Played and stopped within the batch: the browser never hears that play nor what the
    // source did after it. The stop still goes out, for a sound started in an earlier batch.
    for (std::size_t k = i - 1; k < used_; ++k) {
      Command& c = commands_[k];
      if (!c.dropped && c.source == source) {
        c.dropped = true;
        --live_;
      }
    }
  }
  push(Op::Stop, source);
}

void AudioCommandBuffer::flush(ByteWriter& out) {
  auto holding = [this](std::uint32_t source) {
    return std::find(holding_.begin(), holding_.end(), source) != holding_.end();
  };
  holding_.clear();
  const std::size_t countAt = out.reserveU32();
  std::uint32_t written = 0;
  std::size_t kept = 0;  // commands moved to the front for the next flush
  for (std::size_t i = 0; i < used_; ++i) {
    Command& c = commands_[i];
    if (c.dropped) continue;
    if (!c.held && c.op == Op::Play && !holding(c.source)) holding_.push_back(c.source);
    if (!c.held && holding(c.source)) {
      c.held = true;
      if (kept != i) std::swap(commands_[kept], c);
      ++kept;
      continue;
    }
    write(c, out);
    ++written;
  }
  out.patchU32(countAt, written);
  used_ = kept;
  live_ = kept;
}

void AudioCommandBuffer::write(const Command& c, ByteWriter& out) {
  out.u8(static_cast<std::uint8_t>(c.op));
  out.u32(c.source);
  switch (c.op) {
    case Op::Play:
      out.str(c.clip);
      out.u8(c.flag ? 1 : 0);
      out.f32(c.value);
      out.f32(c.pitch);
      break;
    case Op::OneShot:
      out.str(c.clip);
      out.f32(c.value);
      out.f32(c.pitch);
      break;
    case Op::SetVolume:
    case Op::SetPitch:
      out.f32(c.value);
      break;
    case Op::SetMute:
      out.u8(c.flag ? 1 : 0);
      break;
    case Op::Pause:
    case Op::Unpause:
    case Op::Stop:
    case Op::Release:
      break;
  }
}

}  // namespace platform::web
