/*
 * Each frame, chooses one seat from the turn flags and then sets every glow and plate from that
 * single index, so the two cannot disagree.
 */
#include "scenes/turn_presentation.h"

#include "scenes/card_flight.h"
#include "table/game_manager.h"
#include "table/turn_manager.h"

namespace scenes {

void TurnPresentation::update() {
  const bool started = game && game->GAMESTARTED;
  // Only seat 0 is held back: if seat 1 gets the turn while the card flies, shown_ stays 0 until
  // the flight ends.
  const bool cardInTheAir = shown_ == 0 && playersCardInTheAir(playerSeat.get(), flyingCard.get());
  if (started && turns && !cardInTheAir) {
    const std::size_t count = std::min<std::size_t>(turns->playerGroup.size(), glows.size());
    for (std::size_t i = 0; i < count; ++i)
      if (turns->playerGroup[i].isTurn) {
        shown_ = static_cast<int>(i);
        break;
      }
  }
  for (std::size_t i = 0; i < glows.size(); ++i) {
    const bool on = static_cast<int>(i) == shown_;
    if (engine::GameObject* g = glows[i].get())
      if (g->activeSelf() != on) g->setActive(on);
    if (engine::GameObject* p = plates[i].get())
      if (p->image()) p->image()->color = on ? turnPlateColor : plateColor;
  }
}

}  // namespace scenes
