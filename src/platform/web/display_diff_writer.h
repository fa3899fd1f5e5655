#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/display_list.h"
#include "platform/web/byte_writer.h"

namespace platform::web {

// Turns the engine's display list into the few bytes the browser's renderer needs this frame:
// which elements to drop, and for each node that changed only the groups of fields that differ
// from what the renderer was last sent. Wire layout (little-endian):
//
//   u32 removedCount, then per removed node: u32 id, u8 gone (1: destroyed, 0: only hidden)
//   u32 changedCount, then per changed node: u32 id, u16 fields (Field bits), then the groups
//   present, in bit order:
//     Kinds  u8 kinds (engine::NodeKind bits)
//     Order  u32 drawing order
//     Box    f32 width, height, matrix a b c d e f
//     Alpha  f32 alpha
//     Image  str picture, f32 r g b a, f32 fillAmount, u8 fillMethod, u8 preserveAspect
//     Text   str text, f32 fontSize, f32 r g b a, u8 align, u8 bold
//     Button u8 interactable, str label
//     Input  str text, str placeholder, i32 characterLimit, u8 interactable
//     Video  str clip, u8 playing
//     Loop   u8 kind (0 none, 2 scale, 3 fade: engine::TweenKind), and unless none: f32 phase
//            (seconds into the cycle now), f32 pivot x y, u8 steps, per step f32 seconds,
//            f32 from x y, f32 to x y, u8 easeOut. Seconds are the page's: game seconds over
//            the clock rate.
//   where str = u32 byte count + UTF-8 bytes.
//
// A hidden node keeps its record (and the renderer keeps its element), so showing it again
// sends its id with only what changed meanwhile (maybe nothing); a destroyed one is forgotten
// on both sides.
class DisplayDiffWriter {
 public:
  enum Field : std::uint16_t {
    Kinds = 1 << 0,
    Order = 1 << 1,
    Box = 1 << 2,
    Alpha = 1 << 3,
    ImageFields = 1 << 4,
    TextFields = 1 << 5,
    ButtonFields = 1 << 6,
    InputFields = 1 << 7,
    VideoFields = 1 << 8,
    LoopFields = 1 << 9,
  };
  // Tells whether the object of a node that left the list still exists.
  using AliveCheck = std::function<bool(std::uint32_t id)>;

  explicit DisplayDiffWriter(AliveCheck alive) : alive_(std::move(alive)) {}

  // Appends this frame's diff to out; returns whether it holds any change.
  bool write(const engine::DisplayList& list, ByteWriter& out);
  // Game seconds per second of the page (its ?speed=), for the loops' timing.
  void setClockRate(float rate) { rate_ = rate > 0 ? rate : 1; }
  // Forgets everything sent, as when the renderer starts afresh.
  void reset() {
    sent_.clear();
    hidden_.clear();
    typed_.clear();
  }
  // The page's field of node `id` now holds `text`, typed there: the renderer holds it
  // without having been sent it, so a later game text that differs (cleared, cut) goes out
  // even when it equals what was sent before the typing.
  void typedOnPage(std::uint32_t id, const std::string& text) {
    auto it = sent_.find(id);
    if (it == sent_.end()) return;
    it->second.node.inputText = text;
    typed_.push_back(id);  // compared at the next write even if the engine saw no change
  }
  std::size_t knownNodes() const { return sent_.size(); }
  std::size_t hiddenNodes() const { return hidden_.size(); }

 private:
  struct Sent {
    engine::DisplayNode node;
    bool fresh = true;    // nothing sent yet: every group goes out
    bool hidden = false;  // left the list but still exists
  };
  bool writeNode(const engine::DisplayNode& node, ByteWriter& out);
  bool isAlive(std::uint32_t id) const { return alive_ && alive_(id); }

  AliveCheck alive_;
  float rate_ = 1;
  std::unordered_map<std::uint32_t, Sent> sent_;
  // Nodes sent as hidden: an object destroyed while hidden never shows up in the engine's
  // removed list again, so these are checked every frame.
  std::vector<std::uint32_t> hidden_;
  std::vector<std::uint32_t> typed_;  // fields typed on the page since the last write
};

}  // namespace platform::web
