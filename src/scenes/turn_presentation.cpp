#include "scenes/turn_presentation.h"

#include "table/game_manager.h"
#include "table/turn_manager.h"

namespace scenes {

bool TurnPresentation::playersCardInTheAir() const {
  // The put fires "Middle" on the seat; the seat hands it to the card one frame later, and
  // the card is in the air until its flight ends.
  const engine::GameObject* seat = playerSeat.get();
  const engine::GameObject* card = flyingCard.get();
  const bool pressed = seat && seat->animator() && seat->animator()->isTriggerSet("Middle");
  const bool handedOn = seat && seat->animator() && seat->animator()->isInState("Middle") &&
                        seat->animator()->stateTime() < 0.2f &&
                        card && card->animator() && card->animator()->isInState("Idle");
  const bool flying = card && card->animator() && card->animator()->isInState("Middle");
  return pressed || handedOn || flying;
}

void TurnPresentation::update() {
  engine::GameObject* text = label.get();
  const bool started = game && game->GAMESTARTED;
  if (started && shown_ == 0 && playersCardInTheAir()) {
    if (text && text->text() && text->text()->text != heldText_) text->text()->text = heldText_;
  } else if (started && turns) {
    const std::size_t count = std::min<std::size_t>(turns->playerGroup.size(), glows.size());
    for (std::size_t i = 0; i < count; ++i)
      if (turns->playerGroup[i].isTurn) {
        shown_ = static_cast<int>(i);
        break;
      }
    if (text && text->text()) heldText_ = text->text()->text;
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
