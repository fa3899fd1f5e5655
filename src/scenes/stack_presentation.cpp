/*
 * Polls the game's state every frame once the match has started, and redraws the player's top card
 * and the other seats' stacks from it.
 */
#include "scenes/stack_presentation.h"

#include "kit/app_services.h"
#include "profile/keys.h"
#include "scenes/card_flight.h"
#include "table/buttons_script.h"
#include "table/cards_left_per_player.h"
#include "table/game_manager.h"
#include "table/plate.h"

namespace scenes {

void StackPresentation::update() {
  if (!game || !game->GAMESTARTED) return;  // the deal shows the stacks
  showPlayersStack();
  showSeatStacks();
}

void StackPresentation::showPlayersStack() {
  engine::GameObject* stack = playerStack.get();
  if (!stack || !stack->image() || !buttons || !plate) return;
  // Cast unclamped, -1 would wrap to a huge index and hide the stack.
  const std::size_t next = buttons->CardNo < 0 ? 0 : static_cast<std::size_t>(buttons->CardNo);
  std::size_t top = next;  // the card on top of the stack as drawn
  // With CardNo 3 and a card in flight, slot 4 is drawn; past the last slot, nothing is.
  if (playersCardInTheAir(playerSeat.get(), flyingCard.get())) ++top;
  const bool shown = top < plate->g1.size() && plate->g1[top];
  if (shown) stack->image()->picture = plate->g1[top]->image() ? plate->g1[top]->image()->picture : "card_back";
  stack->image()->enabled = shown;
}

void StackPresentation::showSeatStacks() {
  if (!counters) return;
  const std::int32_t seats = kit::profileOf(app()).get(profile::No);
  for (int k = 1; k <= 4; ++k) {
    engine::GameObject* stack = seatStacks[static_cast<std::size_t>(k - 1)].get();
    const std::int32_t* left = counters->counter(k);
    if (!stack) continue;
    // The player takes one of the seats, so with 3 seats only stacks 1 and 2 can show.
    const bool shown = k < seats && left && *left > 0;
    if (stack->activeSelf() != shown) stack->setActive(shown);
  }
}

}  // namespace scenes
