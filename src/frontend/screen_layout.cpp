/*
 * Objects passed to add take a transform at once, from the orientation computed last, and take it
 * again on each apply that is forced or finds a new width or height.
 */
#include "frontend/screen_layout.h"

#include <algorithm>

namespace frontend {

void ScreenLayout::add(engine::GameObject& obj, const engine::Transform& portrait, const engine::Transform& landscape) {
  entries_.push_back({engine::ObjectRef(&obj), portrait, landscape});
  obj.transform() = landscape_ ? landscape : portrait;
}

void ScreenLayout::apply(bool force) {
  const engine::Screen& screen = gameObject().app().screen();
  if (!force && screen.width == seen_.width && screen.height == seen_.height) return;
  seen_ = screen;
  const float w = screen.width > 1 ? screen.width : 1;
  const float h = screen.height > 1 ? screen.height : 1;
  landscape_ = w > h;
  const engine::Vec2 ref = landscape_ ? Landscape : Portrait;
  // The smaller ratio lets the whole reference box fit: a 720×1600 screen gives min(2, 2.5) = 2,
  // so the canvas becomes 360×800 at scale 2.
  scale_ = std::min(w / ref.x, h / ref.y);
  engine::Transform& t = gameObject().transform();
  t.anchorMin = t.anchorMax = {0.5f, 0.5f};
  t.pivot = {0.5f, 0.5f};
  t.position = {0, 0};
  t.size = {w / scale_, h / scale_};
  t.scale = {scale_, scale_};
  for (Entry& e : entries_)
    if (e.obj) e.obj->transform() = landscape_ ? e.landscape : e.portrait;
}

}  // namespace frontend
