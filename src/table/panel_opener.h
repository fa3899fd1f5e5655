#pragma once
#include "platform/engine/app.h"

namespace table {

// Fills the end panel while it is shown: its "GO" animation, the names on places 1 to 3
// and the player's wins line.
class PanelOpener : public engine::Component {
 public:
  engine::ObjectRef GameOverThingsActual;
  engine::ObjectRef FirstPosition, SecondPosition, ThirdPosition;  // texts
  engine::ObjectRef Win;                                           // text

  void update() override;
};

}  // namespace table
