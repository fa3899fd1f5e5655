#pragma once
#include <array>
#include <string>

#include "platform/engine/app.h"

namespace frontend {

// On the player's frame image of a table: shows the frame chosen in the shop.
class SelectedFrame : public engine::Component {
 public:
  std::array<std::string, 4> Frames;  // Wodden, Rocky, Golden, default
  engine::ObjectRef obj;              // the Rocky frame's own display

  void start() override;
};

}  // namespace frontend
