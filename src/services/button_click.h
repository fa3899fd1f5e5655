#pragma once
#include "platform/engine/app.h"

namespace services {

// A popup that hides itself two seconds after each time it is shown.
class Button_Click : public engine::Component {
 public:
  void onShown() override { startSequence(enumerator()); }

 private:
  engine::Sequence enumerator() {
    co_await engine::wait(2.0);
    gameObject().setActive(false);
  }
};

}  // namespace services
