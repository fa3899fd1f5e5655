#pragma once
#include <array>
#include <string>

#include "platform/engine/app.h"

namespace table {
class GameManager;
class TurnManager;
}  // namespace table

namespace scenes {

// How the table shows whose turn it is: a glow behind the seat that holds the turn and its
// warmed name plate. While the player's own card is in the air the glow stays on the player,
// and moves on once the card has landed on the pile, so the eye follows the card. The turn
// label is the rotation's own, written in the frame the turn changes.
class TurnPresentation : public engine::Component {
 public:
  table::TurnManager* turns = nullptr;
  table::GameManager* game = nullptr;
  engine::ObjectRef playerSeat;               // its animator takes "Middle" on every put
  engine::ObjectRef flyingCard;               // the player's card on its way to the pile
  std::array<engine::ObjectRef, 5> glows{};   // one per seat, in seat order
  std::array<engine::ObjectRef, 5> plates{};  // the seats' name plates, warmed on the turn
  engine::Color plateColor = engine::Color::white();
  engine::Color turnPlateColor = engine::Color::rgb(255, 214, 110);

  void update() override;

  // The seat the table shows as holding the turn, or -1 before the deal.
  int shownSeat() const { return shown_; }

 private:
  int shown_ = -1;
};

}  // namespace scenes
