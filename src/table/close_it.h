#pragma once
#include "platform/engine/app.h"

namespace table {

// The capture banner's close control. While it is shown and the banner is up it presses
// itself; its press (TurnOff) hides the banner and starts the clock again.
class CloseIt : public engine::Component {
 public:
  void update() override;
  void TurnOff();
};

}  // namespace table
