#pragma once
#include "platform/engine/app.h"

namespace scenes {

// How the capture banner presents itself while the game clock stands still: each time it
// is shown it shows its text and, after `displaySeconds` of real time (or at once when the
// player taps the banner), its close control, which then closes the banner.
class BannerPresentation : public engine::Component {
 public:
  engine::ObjectRef text;
  engine::ObjectRef closeControl;
  static constexpr float kShownSeconds = 1.5f;  // the room table's banner goes after as long
  float displaySeconds = kShownSeconds;

  void onShown() override;
  void update() override;
  void skip();

 private:
  float shownFor_ = 0;
};

}  // namespace scenes
