#pragma once
#include <array>

#include "platform/engine/app.h"

namespace table {
class Buttons_Script;
class CardsLeftPerPlayer;
class GameManager;
class Plate;
}  // namespace table

namespace scenes {

// How the seats' stacks look. The player's plate shows the card that will be on top once
// the put card has left (the card in the air is not shown twice) and no face-up card when
// the stack is empty. Each playing computer seat's face-down stack shows from the deal on,
// while the seat has cards. Only what is drawn changes; the stacks themselves are the game's.
class StackPresentation : public engine::Component {
 public:
  table::GameManager* game = nullptr;
  table::Buttons_Script* buttons = nullptr;
  table::Plate* plate = nullptr;
  table::CardsLeftPerPlayer* counters = nullptr;
  engine::ObjectRef playerSeat;                 // its animator takes "Middle" on every put
  engine::ObjectRef flyingCard;                 // the player's card on its way to the pile
  engine::ObjectRef playerStack;                // the plate card
  std::array<engine::ObjectRef, 4> seatStacks{};  // AI1..AI4's face-down stacks

  void update() override;

 private:
  void showPlayersStack();
  void showSeatStacks();
};

}  // namespace scenes
