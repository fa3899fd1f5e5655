#include "platform/web/key_input.h"

namespace platform::web {

KeyInput::KeyInput(engine::App& app) : app_(app) {
  hook_ = app_.addFrameHook(engine::App::Phase::FrameEnd, [this] { frameEnded(); });
}

KeyInput::~KeyInput() { app_.removeFrameHook(hook_); }

void KeyInput::set(int code, bool down) {
  if (code < 0 || code >= kKeys) return;
  const auto key = static_cast<engine::Key>(code);
  if (down) {
    unseen_[code] = true;
    releaseLater_[code] = false;
    app_.input().setKey(key, true);
  } else if (unseen_[code]) {
    releaseLater_[code] = true;
  } else {
    app_.input().setKey(key, false);
  }
}

// The frame that just ran sampled every key at its start: what went down is seen now.
void KeyInput::frameEnded() {
  for (int code = 0; code < kKeys; ++code) {
    unseen_[code] = false;
    if (releaseLater_[code]) {
      releaseLater_[code] = false;
      app_.input().setKey(static_cast<engine::Key>(code), false);
    }
  }
}

}  // namespace platform::web
