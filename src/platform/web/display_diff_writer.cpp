#include "platform/web/display_diff_writer.h"

#include <algorithm>

namespace platform::web {

namespace {

bool sameBox(const engine::DisplayNode& a, const engine::DisplayNode& b) {
  return a.width == b.width && a.height == b.height && a.matrix == b.matrix;
}
bool sameButton(const engine::DisplayNode& a, const engine::DisplayNode& b) {
  return a.interactable == b.interactable && a.label == b.label;
}
bool sameInput(const engine::DisplayNode& a, const engine::DisplayNode& b) {
  return a.inputText == b.inputText && a.placeholder == b.placeholder &&
         a.characterLimit == b.characterLimit && a.numeric == b.numeric && a.interactable == b.interactable;
}
bool sameVideo(const engine::DisplayNode& a, const engine::DisplayNode& b) {
  return a.videoClip == b.videoClip && a.videoPlaying == b.videoPlaying;
}

void color(ByteWriter& out, const engine::Color& c) {
  out.f32(c.r);
  out.f32(c.g);
  out.f32(c.b);
  out.f32(c.a);
}

void unlist(std::vector<std::uint32_t>& ids, std::uint32_t id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return;
  *it = ids.back();
  ids.pop_back();
}

}  // namespace

bool DisplayDiffWriter::write(const engine::DisplayList& list, ByteWriter& out) {
  const std::size_t removedAt = out.reserveU32();
  std::uint32_t removed = 0;
  for (std::size_t i = 0; i < hidden_.size();) {
    const std::uint32_t id = hidden_[i];
    if (isAlive(id)) {
      ++i;
      continue;
    }
    out.u32(id);
    out.u8(1);
    ++removed;
    sent_.erase(id);
    hidden_[i] = hidden_.back();
    hidden_.pop_back();
  }
  for (std::uint32_t id : list.removed) {
    auto it = sent_.find(id);
    if (it == sent_.end() || it->second.hidden) continue;  // never sent, or already dropped
    const bool gone = !isAlive(id);
    out.u32(id);
    out.u8(gone ? 1 : 0);
    ++removed;
    if (gone) {
      sent_.erase(it);
    } else {
      it->second.hidden = true;
      hidden_.push_back(id);
    }
  }
  out.patchU32(removedAt, removed);

  const std::size_t changedAt = out.reserveU32();
  std::uint32_t changed = 0;
  // The engine lists changed ids in drawing order, so one walk pairs them with their nodes.
  std::size_t next = 0;
  for (const engine::DisplayNode* node : list.nodes) {
    if (next < list.changed.size() && list.changed[next] == node->id) {
      ++next;
      if (writeNode(*node, out)) ++changed;
    }
  }
  if (next != list.changed.size()) {
    // Not in drawing order after all: compare every node with what was sent, which finds
    // the same changes, only slower. Nodes written above compare equal now.
    for (const engine::DisplayNode* node : list.nodes)
      if (writeNode(*node, out)) ++changed;
  }
  if (!typed_.empty()) {
    // Fields typed on the page: what the game shows now may equal its last frame (typing
    // emptied again at once) yet differ from what the page holds.
    for (const engine::DisplayNode* node : list.nodes)
      if (std::find(typed_.begin(), typed_.end(), node->id) != typed_.end() && writeNode(*node, out)) ++changed;
    typed_.clear();
  }
  out.patchU32(changedAt, changed);
  return removed > 0 || changed > 0;
}

bool DisplayDiffWriter::writeNode(const engine::DisplayNode& node, ByteWriter& out) {
  Sent& sent = sent_[node.id];
  const engine::DisplayNode& last = sent.node;
  std::uint16_t fields = 0;
  if (sent.fresh) fields |= Kinds | Order | Box | Alpha;
  // A node shown again is always sent, if only its id: that is what shows its element.
  const bool reshown = sent.hidden;
  if (reshown) {
    sent.hidden = false;
    unlist(hidden_, node.id);
  }
  if (last.kinds != node.kinds) fields |= Kinds;
  if (last.order != node.order) fields |= Order;
  if (!sameBox(last, node)) fields |= Box;
  if (last.alpha != node.alpha) fields |= Alpha;
  if (!(last.image == node.image)) fields |= ImageFields;
  if (!(last.text == node.text)) fields |= TextFields;
  // The widget groups share fields (a button's and a field's `interactable`), so each goes
  // only with its kind, and whole when the kind is new.
  auto widget = [&](std::uint8_t kind, bool same) {
    return (node.kinds & kind) && (!(last.kinds & kind) || sent.fresh || !same);
  };
  if (widget(engine::kNodeButton, sameButton(last, node))) fields |= ButtonFields;
  if (widget(engine::kNodeInput, sameInput(last, node))) fields |= InputFields;
  if (widget(engine::kNodeVideo, sameVideo(last, node))) fields |= VideoFields;
  const bool loops = node.loop.kind != engine::TweenKind::None;
  if ((loops && (sent.fresh || !(last.pivot == node.pivot))) || !last.loop.sameCycle(node.loop)) fields |= LoopFields;
  sent.fresh = false;
  if (!fields && !reshown) return false;

  out.u32(node.id);
  out.u16(fields);
  if (fields & Kinds) out.u8(node.kinds);
  if (fields & Order) out.u32(node.order);
  if (fields & Box) {
    out.f32(node.width);
    out.f32(node.height);
    const engine::Affine& m = node.matrix;
    for (float v : {m.a, m.b, m.c, m.d, m.e, m.f}) out.f32(v);
  }
  if (fields & Alpha) out.f32(node.alpha);
  if (fields & ImageFields) {
    out.str(node.image.picture);
    color(out, node.image.color);
    out.f32(node.image.fillAmount);
    out.u8(static_cast<std::uint8_t>(node.image.fillMethod));
    out.u8(node.image.preserveAspect ? 1 : 0);
  }
  if (fields & TextFields) {
    out.str(node.text.text);
    out.f32(node.text.fontSize);
    color(out, node.text.color);
    out.u8(static_cast<std::uint8_t>(node.text.align));
    out.u8(node.text.bold ? 1 : 0);
  }
  if (fields & ButtonFields) {
    out.u8(node.interactable ? 1 : 0);
    out.str(node.label);
  }
  if (fields & InputFields) {
    out.str(node.inputText);
    out.str(node.placeholder);
    out.i32(node.characterLimit);
    out.u8(node.interactable ? 1 : 0);
    out.u8(node.numeric ? 1 : 0);
  }
  if (fields & VideoFields) {
    out.str(node.videoClip);
    out.u8(node.videoPlaying ? 1 : 0);
  }
  if (fields & LoopFields) {
    out.u8(static_cast<std::uint8_t>(node.loop.kind));
    if (loops) {
      out.f32(node.loop.phase / rate_);
      out.f32(node.pivot.x);
      out.f32(node.pivot.y);
      out.u8(static_cast<std::uint8_t>(node.loop.steps.size()));
      for (const engine::AnimLoop::Step& s : node.loop.steps) {
        out.f32(s.seconds / rate_);
        for (float v : {s.tween.from.x, s.tween.from.y, s.tween.to.x, s.tween.to.y}) out.f32(v);
        out.u8(s.tween.easeOut ? 1 : 0);
      }
    }
  }
  // Member-wise assignment reuses the strings' buffers: no allocation once warm.
  sent.node = node;
  return true;
}

}  // namespace platform::web
