#pragma once
#include "platform/engine/app.h"

namespace platform::web {

// Hands the page's key events to the App's input so that no press is lost: a key pressed and
// released between two frames (a quick tap on a fast keyboard) is still held for one frame.
class KeyInput {
 public:
  explicit KeyInput(engine::App& app);
  ~KeyInput();
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  // code: the engine's key number (engine::Key); others are ignored.
  void set(int code, bool down);

 private:
  static constexpr int kKeys = static_cast<int>(engine::Key::Count);
  void frameEnded();

  engine::App& app_;
  int hook_ = 0;
  bool unseen_[kKeys] = {};        // went down after the last frame began
  bool releaseLater_[kKeys] = {};  // went up before any frame saw it down
};

}  // namespace platform::web
