#pragma once
#include <algorithm>

#include "platform/engine/app.h"

namespace scenes {

// Grows a full-screen layer of controls on big screens: laid out for a phone, it would look
// lost on a desktop window. The layer keeps covering the screen exactly; its children, anchored
// to its edges and corners, grow by the same factor (1 on phones, min(width, height) / 480
// above that).
class ScaleControls : public engine::Component {
 public:
  static constexpr float kPhoneShortSide = 480;

  void start() override { fit(); }
  void update() override {
    const engine::Screen& s = app().screen();
    if (s.width != seen_.x || s.height != seen_.y) fit();
  }

  static float factorFor(const engine::Screen& s) {
    const float k = std::min(s.width, s.height) / kPhoneShortSide;
    return k > 1 ? k : 1;
  }

 private:
  void fit() {
    const engine::Screen& s = app().screen();
    seen_ = {s.width, s.height};
    const float k = factorFor(s);
    engine::Transform& t = gameObject().transform();
    t.anchorMin = t.anchorMax = {0, 0};
    t.pivot = {0, 0};
    t.position = {0, 0};
    t.size = {s.width / k, s.height / k};
    t.scale = {k, k};
  }
  engine::Vec2 seen_{};
};

}  // namespace scenes
