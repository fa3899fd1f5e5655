#pragma once
#include "platform/engine/app.h"

namespace frontend {

// On the table cloth of a table: its four children are the cloths of colours 1 to 4; the one
// chosen in the settings ("TableColor") is shown alone. Unset leaves the scene's own.
class SelectTable : public engine::Component {
 public:
  void start() override;
};

}  // namespace frontend
