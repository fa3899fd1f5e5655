#pragma once
#include <vector>

#include "platform/engine/app.h"

namespace frontend {

// On a scene's root canvas: fits a reference box to the screen (360×640 held upright,
// 640×360 turned) by scaling the canvas, whose children then lay out in a box of at least
// that size; and gives the objects that differ between the two orientations their upright or
// turned transform. Checked every frame, applied when the screen changes.
class ScreenLayout : public engine::Component {
 public:
  static constexpr engine::Vec2 Portrait{360, 640};
  static constexpr engine::Vec2 Landscape{640, 360};

  void add(engine::GameObject& obj, const engine::Transform& portrait, const engine::Transform& landscape);
  void start() override { apply(true); }
  void update() override { apply(false); }
  // Lays out for the App's screen now (also from a builder, before the first frame).
  void apply(bool force);

  bool landscape() const { return landscape_; }
  float scale() const { return scale_; }

 private:
  struct Entry {
    engine::ObjectRef obj;
    engine::Transform portrait;
    engine::Transform landscape;
  };
  std::vector<Entry> entries_;
  engine::Screen seen_{0, 0, 0};
  bool landscape_ = false;
  float scale_ = 1;
};

}  // namespace frontend
