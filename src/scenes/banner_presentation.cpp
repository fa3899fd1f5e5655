/*
 * onShown() restarts a count of unscaled time; update() adds to it up to the limit, then calls
 * skip() each frame, which changes nothing once the control is active.
 */
#include "scenes/banner_presentation.h"

namespace scenes {

void BannerPresentation::onShown() {
  shownFor_ = 0;
  if (engine::GameObject* t = text.get()) t->setActive(true);
  if (engine::GameObject* c = closeControl.get()) c->setActive(false);
}

void BannerPresentation::update() {
  shownFor_ += app().unscaledDeltaTime();
  if (shownFor_ >= displaySeconds) skip();
  else app().dueIn(displaySeconds - shownFor_, true);
}

void BannerPresentation::skip() {
  if (engine::GameObject* c = closeControl.get())
    if (!c->activeSelf()) c->setActive(true);
}

}  // namespace scenes
