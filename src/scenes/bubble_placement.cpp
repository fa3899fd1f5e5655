#include "scenes/bubble_placement.h"

#include <cmath>

namespace scenes {

namespace {

bool overlaps(engine::Vec2 ac, engine::Vec2 as, engine::Vec2 bc, engine::Vec2 bs) {
  return std::abs(ac.x - bc.x) * 2 < as.x + bs.x - 1 && std::abs(ac.y - bc.y) * 2 < as.y + bs.y - 1;
}

}  // namespace

engine::Vec2 BubblePlacement::offsetFor(engine::Vec2 place, const std::vector<engine::Vec2>& others) const {
  const float gap = 2;
  const engine::Vec2 candidates[] = {
      {-(seatSize.x + bubbleSize.x) / 2 - gap, -20},  // on its left, by its head
      {0, (seatSize.y + bubbleSize.y) / 2 + gap},     // below
      {0, -(seatSize.y + bubbleSize.y) / 2 - gap},    // above
  };
  for (const engine::Vec2& offset : candidates) {
    const engine::Vec2 at = place + offset;
    const engine::Vec2 half{bubbleSize.x / 2, bubbleSize.y / 2};
    if (at.x - half.x < -design.x / 2 || at.x + half.x > design.x / 2) continue;
    if (at.y - half.y < -design.y / 2 || at.y + half.y > design.y / 2) continue;
    bool clear = true;
    for (const engine::Vec2& o : others) clear = clear && !overlaps(at, bubbleSize, o, seatSize);
    for (const Rect& r : keepClear) clear = clear && !overlaps(at, bubbleSize, r.centre, r.size);
    if (clear) return offset;
  }
  return {0, -18};  // over its own avatar: inside the seat, so on the screen with it
}

void BubblePlacement::update() {
  engine::GameObject* parent = seats.get();
  if (!parent) return;
  // Looked at every frame without allocating once warm; placed anew only when a seat moved.
  now_.clear();
  for (engine::GameObject* seat : parent->children()) now_.push_back(seat->transform().position);
  if (now_ == placed_) return;
  placed_ = now_;
  const std::vector<engine::Vec2>& now = placed_;
  for (std::size_t i = 0; i < now.size(); ++i) {
    std::vector<engine::Vec2> others;
    for (std::size_t k = 0; k < now.size(); ++k)
      if (k != i) others.push_back(now[k]);
    const engine::Vec2 offset = offsetFor(now[i], others);
    engine::GameObject* seat = parent->child(i);
    for (const char* name : {"MyBubble", "Bubble"})
      if (engine::GameObject* b = seat->findChild(name)) b->transform().position = offset;
  }
}

}  // namespace scenes
