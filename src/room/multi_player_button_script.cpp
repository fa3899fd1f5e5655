/*
 * Toggles the quick-message list through its animator, and moves a card picture one frame's step
 * toward Target on each PlaceButton call.
 */
#include "room/multi_player_button_script.h"

#include <cmath>

#include "kit/objects.h"

namespace room {

void MultiPlayerButtonScript::MessageList() {
  kit::fire(MessageListObj.get(), MessagelistDown ? "Out" : "In");
  MessagelistDown = !MessagelistDown;
}

void MultiPlayerButtonScript::PlaceButton() {
  engine::GameObject* first = gameObject().child(0);
  engine::GameObject* card = first ? first->child(0) : nullptr;
  if (!card) return;
  kit::setPicture(card, kit::pictureOf(app().findWithTag("CurrentCard")));
  if (!Target) return;
  const engine::Vec2 to = Target->transform().position;
  engine::Vec2& at = card->transform().position;
  const float step = 5 * 80 * app().deltaTime();  // 5 table units a second, 80 px each
  const float dx = to.x - at.x, dy = to.y - at.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // A 0.02 s frame gives a step of 8 px. Snapping within one step prevents overshoot and keeps d
  // == 0 out of the division.
  at = d <= step ? to : engine::Vec2{at.x + dx / d * step, at.y + dy / d * step};
}

}  // namespace room
