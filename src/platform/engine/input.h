#pragma once
#include <cstdint>

#include "platform/engine/math.h"

namespace engine {

enum class Key : std::uint8_t { Back, Left, Right, Up, Down, Count };

// Keys and pointer as the platform last reported them. `held` is the state during this frame;
// `pressedThisFrame` is true in the one frame a key went down.
class Input {
 public:
  void setKey(Key k, bool down) { next_[index(k)] = down; }
  void setPointer(Vec2 p, bool down) {
    pointer_ = p;
    pointerDown_ = down;
  }

  bool held(Key k) const { return held_[index(k)]; }
  bool pressedThisFrame(Key k) const { return held_[index(k)] && !before_[index(k)]; }
  bool releasedThisFrame(Key k) const { return !held_[index(k)] && before_[index(k)]; }
  bool backKey() const { return held(Key::Back); }
  Vec2 pointer() const { return pointer_; }
  bool pointerDown() const { return pointerDown_; }

  void beginFrame() {
    for (int i = 0; i < kCount; ++i) {
      before_[i] = held_[i];
      held_[i] = next_[i];
    }
  }

 private:
  static constexpr int kCount = static_cast<int>(Key::Count);
  static int index(Key k) { return static_cast<int>(k); }
  bool next_[kCount] = {};
  bool held_[kCount] = {};
  bool before_[kCount] = {};
  Vec2 pointer_{};
  bool pointerDown_ = false;
};

struct Screen {
  float width = 360;   // CSS pixels
  float height = 640;
  float density = 1;   // device pixels per CSS pixel
};

}  // namespace engine
