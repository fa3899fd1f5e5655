#pragma once
#include "platform/engine/math.h"

namespace engine {

// Where a screen object sits inside its parent's box, in CSS pixels. The anchors pick a point
// (or, when min and max differ, a stretched span) of the parent's box, 0..1 from its top left;
// `position` moves the object's pivot from there, and `size` is added to the anchored span.
// Rotation (degrees, clockwise) and scale turn and grow the object about its pivot, children too.
struct Transform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{};
  Vec2 size{100, 100};
  float rotation = 0;
  Vec2 scale{1, 1};
  friend bool operator==(const Transform&, const Transform&) = default;

  // Fills the parent: anchors at its corners, no extra size.
  static Transform stretch() {
    Transform t;
    t.anchorMin = {0, 0};
    t.anchorMax = {1, 1};
    t.size = {0, 0};
    return t;
  }
  // A box of the given size whose pivot sits at `anchor` of the parent, moved by `offset`.
  static Transform at(Vec2 anchor, Vec2 offset, Vec2 size) {
    Transform t;
    t.anchorMin = t.anchorMax = anchor;
    t.position = offset;
    t.size = size;
    return t;
  }
};

}  // namespace engine
