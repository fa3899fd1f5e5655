#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/display_node.h"

namespace engine {

// What a renderer reads after a frame: every shown object with something to draw, in drawing
// order, the ids whose node changed since the last build, and the ids no longer drawn.
struct DisplayList {
  std::vector<const DisplayNode*> nodes;
  std::vector<std::uint32_t> changed;
  std::vector<std::uint32_t> removed;
  std::vector<std::uint32_t> previous;  // ids drawn by the last build
};

}  // namespace engine
