/*
 * Compares the animator's current state and time with the last frame's, and plays a newly entered,
 * listed state on each target.
 */
#include "scenes/state_mirror.h"

namespace scenes {

void StateMirror::update() {
  engine::Animator* a = gameObject().animator();
  if (!a) return;
  const std::string& current = a->currentState();
  const float t = a->stateTime();
  // A state that restarts keeps its name, so only the drop in time reveals it.
  const bool entered = &current != last_ || t < lastTime_;
  last_ = &current;
  lastTime_ = t;
  if (!entered) return;
  bool listed = false;
  for (const std::string& s : states) listed = listed || s == current;
  if (!listed) return;
  for (const engine::ObjectRef& target : targets)
    if (engine::GameObject* o = target.get())
      if (engine::Animator* ta = o->animator())
        for (int layer = 0; layer < kLayers; ++layer) ta->play(current, layer);
}

}  // namespace scenes
