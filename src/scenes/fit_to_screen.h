#pragma once
#include <algorithm>

#include "platform/engine/app.h"

namespace scenes {

// Scales its object, laid out at `design` size, to fit the screen whole.
class FitToScreen : public engine::Component {
 public:
  engine::Vec2 design{360, 600};

  void start() override { fit(); }
  void update() override {
    const engine::Screen& s = app().screen();
    if (s.width != seen_.x || s.height != seen_.y) fit();
  }

 private:
  void fit() {
    const engine::Screen& s = app().screen();
    seen_ = {s.width, s.height};
    float k = design.x > 0 && design.y > 0 ? std::min(s.width / design.x, s.height / design.y) : 1;
    if (!(k > 0)) k = 1;
    gameObject().transform().scale = {k, k};
  }
  engine::Vec2 seen_{};
};

}  // namespace scenes
