#pragma once
#include "platform/engine/app.h"

namespace services {

// Clicks the button on its own object half a second after each time the object is shown;
// hiding the object before then cancels the click.
class MeEnable : public engine::Component {
 public:
  void onShown() override { startSequence(Play()); }

 private:
  engine::Sequence Play() {
    co_await engine::wait(0.5);
    if (engine::Button* b = gameObject().button()) b->click();
  }
};

}  // namespace services
