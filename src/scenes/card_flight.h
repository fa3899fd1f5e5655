#pragma once
#include "platform/engine/app.h"

namespace scenes {

// True while the player's put card is on its way to the pile: from the press (the seat's
// "Middle" trigger is set) through the frame the seat hands the flight to the card, until
// the card's own flight ends.
inline bool playersCardInTheAir(const engine::GameObject* seat, const engine::GameObject* card) {
  const engine::Animator* s = seat ? seat->animator() : nullptr;
  const engine::Animator* c = card ? card->animator() : nullptr;
  const bool pressed = s && s->isTriggerSet("Middle");
  const bool handedOn = s && c && s->isInState("Middle") && s->stateTime() < 0.2f && c->isInState("Idle");
  const bool flying = c && c->isInState("Middle");
  return pressed || handedOn || flying;
}

}  // namespace scenes
