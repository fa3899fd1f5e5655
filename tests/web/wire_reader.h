/*
 * Decodes one packed frame into plain structs: a flags word, then removals, changed nodes and
 * audio commands. Frame::read passes a single Reader over the bytes, and its cursor only moves
 * forward, so each read must match the written type and order or everything after it shifts.
 * Running past the end or leaving bytes over throws, which fails the test. Strings are copied out,
 * so a Frame stays usable after the driver packs its next one.
 */
#pragma once
// Reads the frame buffer the browser's bridge reads, so the tests check the bytes themselves.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/web/audio_command_buffer.h"
#include "platform/web/display_diff_writer.h"

namespace webtest {

struct Removal {
  std::uint32_t id = 0;
  bool gone = false;
};

struct LoopStep {
  float seconds = 0;
  float fromTo[4] = {0, 0, 0, 0};
  bool easeOut = false;
};

// Only the groups whose bits are set in fields are filled in. The rest keep their defaults, so a
// zero or an empty string may just mean "not sent"; ask has() first.
struct NodeUpdate {
  std::uint32_t id = 0;
  std::uint16_t fields = 0;
  std::uint8_t kinds = 0;
  std::uint32_t order = 0;
  float width = 0, height = 0;
  float matrix[6] = {};
  float alpha = 0;
  std::string picture;
  float imageColor[4] = {};
  float fillAmount = 0;
  std::uint8_t fillMethod = 0, preserveAspect = 0;
  std::string text;
  float fontSize = 0;
  float textColor[4] = {};
  std::uint8_t align = 0, bold = 0;
  bool interactable = false;
  std::string label;
  std::string inputText, placeholder;
  std::int32_t characterLimit = 0;
  bool numeric = false;
  std::string videoClip;
  bool videoPlaying = false;
  std::uint8_t loopKind = 0;
  float loopPhase = 0;
  float loopPivot[2] = {0, 0};
  std::vector<LoopStep> loopSteps;
  bool has(std::uint16_t f) const { return (fields & f) != 0; }
};

// Which members count depends on op. SetPitch puts its number in value, not in pitch, which only
// Play and OneShot fill.
struct AudioCommand {
  platform::web::AudioCommandBuffer::Op op{};
  std::uint32_t source = 0;
  std::string clip;
  bool flag = false;
  float value = 0;
  float pitch = 0;
};

class Reader {
 public:
  // Keeps the pointer without copying the bytes, so the buffer must outlive the reader.
  Reader(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  bool atEnd() const { return at_ == n_; }

  // T must be trivially copyable, and its bytes are taken in the host's own order. memcpy is
  // needed because values are not aligned: after the flags, the removal count and one removal (4 +
  // 4 + 5 bytes) the next number starts at offset 13.
  template <class T>
  T get() {
    if (at_ + sizeof(T) > n_) throw std::runtime_error("read past the end");
    T v;
    std::memcpy(&v, p_ + at_, sizeof v);
    at_ += sizeof v;
    return v;
  }
  // A 32-bit byte length comes first and no terminator follows, so "put" takes 4 + 3 = 7 bytes and
  // an empty string takes 4.
  std::string str() {
    const auto len = get<std::uint32_t>();
    if (at_ + len > n_) throw std::runtime_error("string past the end");
    std::string s(reinterpret_cast<const char*>(p_ + at_), len);
    at_ += len;
    return s;
  }

  // Appends to both vectors without clearing them. Each list starts with its own count, so an
  // empty diff is two zero counts, 8 bytes.
  void diff(std::vector<Removal>& removed, std::vector<NodeUpdate>& changed) {
    using W = platform::web::DisplayDiffWriter;
    for (auto n = get<std::uint32_t>(); n > 0; --n) {
      Removal r;
      r.id = get<std::uint32_t>();
      r.gone = get<std::uint8_t>() != 0;
      removed.push_back(r);
    }
    for (auto n = get<std::uint32_t>(); n > 0; --n) {
      NodeUpdate u;
      u.id = get<std::uint32_t>();
      u.fields = get<std::uint16_t>();
      // The mask decides which groups follow, and the order of these ifs is the wire layout. A
      // node with only Alpha set takes 4 + 2 + 4 = 10 bytes.
      if (u.has(W::Kinds)) u.kinds = get<std::uint8_t>();
      if (u.has(W::Order)) u.order = get<std::uint32_t>();
      if (u.has(W::Box)) {
        u.width = get<float>();
        u.height = get<float>();
        for (float& m : u.matrix) m = get<float>();
      }
      if (u.has(W::Alpha)) u.alpha = get<float>();
      if (u.has(W::ImageFields)) {
        u.picture = str();
        for (float& c : u.imageColor) c = get<float>();
        u.fillAmount = get<float>();
        u.fillMethod = get<std::uint8_t>();
        u.preserveAspect = get<std::uint8_t>();
      }
      if (u.has(W::TextFields)) {
        u.text = str();
        u.fontSize = get<float>();
        for (float& c : u.textColor) c = get<float>();
        u.align = get<std::uint8_t>();
        u.bold = get<std::uint8_t>();
      }
      if (u.has(W::ButtonFields)) {
        u.interactable = get<std::uint8_t>() != 0;
        u.label = str();
      }
      if (u.has(W::InputFields)) {
        u.inputText = str();
        u.placeholder = str();
        u.characterLimit = get<std::int32_t>();
        // Shares its member with the button group; if both are present, this later value stays.
        u.interactable = get<std::uint8_t>() != 0;
        u.numeric = get<std::uint8_t>() != 0;
      }
      if (u.has(W::VideoFields)) {
        u.videoClip = str();
        u.videoPlaying = get<std::uint8_t>() != 0;
      }
      if (u.has(W::LoopFields)) {
        u.loopKind = get<std::uint8_t>();
        // Kind 0 ends the group after one byte. Any other kind brings phase, pivot and a one-byte
        // step count, then 21 bytes a step: two steps make 14 + 42 = 56 bytes.
        if (u.loopKind != 0) {
          u.loopPhase = get<float>();
          u.loopPivot[0] = get<float>();
          u.loopPivot[1] = get<float>();
          for (auto k = get<std::uint8_t>(); k > 0; --k) {
            LoopStep s;
            s.seconds = get<float>();
            for (float& v : s.fromTo) v = get<float>();
            s.easeOut = get<std::uint8_t>() != 0;
            u.loopSteps.push_back(s);
          }
        }
      }
      changed.push_back(std::move(u));
    }
  }

  std::vector<AudioCommand> audio() {
    using Op = platform::web::AudioCommandBuffer::Op;
    std::vector<AudioCommand> out;
    for (auto n = get<std::uint32_t>(); n > 0; --n) {
      AudioCommand c;
      c.op = static_cast<Op>(get<std::uint8_t>());
      c.source = get<std::uint32_t>();
      // The payload length is not on the wire; it follows from op alone. A OneShot of "put" takes
      // 5 + 7 + 8 = 20 bytes in all.
      switch (c.op) {
        case Op::Play:
          c.clip = str();
          c.flag = get<std::uint8_t>() != 0;
          c.value = get<float>();
          c.pitch = get<float>();
          break;
        case Op::OneShot:
          c.clip = str();
          c.value = get<float>();
          c.pitch = get<float>();
          break;
        case Op::SetVolume:
        case Op::SetPitch:
          c.value = get<float>();
          break;
        case Op::SetMute:
          c.flag = get<std::uint8_t>() != 0;
          break;
        // Other ops are read as op and source only. One that carries more needs its own case, or
        // its extra bytes would be taken for the next command.
        default:
          break;
      }
      out.push_back(std::move(c));
    }
    return out;
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t at_ = 0;
};

// One whole frame buffer of the FrameDriver.
struct Frame {
  std::uint32_t flags = 0;
  std::vector<Removal> removed;
  std::vector<NodeUpdate> changed;
  std::vector<AudioCommand> audio;

  static Frame read(const std::uint8_t* p, std::size_t n) {
    Reader r(p, n);
    Frame f;
    f.flags = r.get<std::uint32_t>();
    r.diff(f.removed, f.changed);
    f.audio = r.audio();
    // Catches a field that was written but is not read here. A frame with nothing to report is
    // exactly 16 bytes: the flags and three zero counts.
    if (!r.atEnd()) throw std::runtime_error("bytes left after the frame");
    return f;
  }
  // Null when the node is not in this diff. The pointer goes into changed, so it is good only
  // while this Frame lives and the vector is left alone.
  const NodeUpdate* update(std::uint32_t id) const {
    for (const auto& u : changed)
      if (u.id == id) return &u;
    return nullptr;
  }
  const Removal* removal(std::uint32_t id) const {
    for (const auto& r : removed)
      if (r.id == id) return &r;
    return nullptr;
  }
};

}  // namespace webtest
