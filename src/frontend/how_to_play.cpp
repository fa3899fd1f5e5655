/*
 * Keeps no play flag of its own: the button's picture doubles as the state.
 */
#include "frontend/how_to_play.h"

namespace frontend {

void HowToPlay::onShown() {
  if (engine::VideoPlayer* v = video()) v->play();
}

void HowToPlay::Play() {
  engine::Image* image = Button ? Button->image() : nullptr;
  if (!image) return;
  // The picture alone picks the action, without asking the player; with any third picture a press
  // does nothing.
  if (image->picture == PlaySprite) {
    image->picture = PauseSprite;
    if (engine::VideoPlayer* v = video()) v->play();
  } else if (image->picture == PauseSprite) {
    image->picture = PlaySprite;
    if (engine::VideoPlayer* v = video()) v->pause();
  }
}

void HowToPlay::Exit() { gameObject().setActive(false); }

}  // namespace frontend
