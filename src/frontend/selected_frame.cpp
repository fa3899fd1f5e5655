/*
 * Applies the stored frame choice once, at start: Rocky turns the image off and shows obj in its
 * place, while the others change the image's picture. An unrecognised name keeps the picture
 * already there.
 */
#include "frontend/selected_frame.h"

#include "kit/app_services.h"
#include "kit/objects.h"

namespace frontend {

void SelectedFrame::start() {
  engine::Image* image = gameObject().image();
  const std::string chosen = kit::profileOf(app()).get(profile::SelectedFrame);
  if (chosen == "Rocky") {
    if (image) image->enabled = false;
    kit::setShown(obj, true);
    return;
  }
  if (!image) return;
  image->enabled = true;
  if (chosen.empty())
    image->picture = Frames[3];
  else if (chosen == "Wodden")
    image->picture = Frames[0];
  else if (chosen == "Golden")
    image->picture = Frames[2];
}

}  // namespace frontend
