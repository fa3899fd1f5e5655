/*
 * Draws once at start; with no image or fewer than two frames it returns before using a random
 * number.
 */
#include "frontend/frame_selector.h"

namespace frontend {

void FrameSelecter::start() {
  engine::Image* image = gameObject().image();
  if (!image || Frames.size() < 2) return;
  image->picture = Frames[static_cast<std::size_t>(app().random().range(0, 2))];
}

}  // namespace frontend
