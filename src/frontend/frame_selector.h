#pragma once
#include <string>
#include <vector>

#include "platform/engine/app.h"

namespace frontend {

// On a frame image of a table: one of its first two frames, each with probability one half.
class FrameSelecter : public engine::Component {
 public:
  std::vector<std::string> Frames;

  void start() override;
};

}  // namespace frontend
