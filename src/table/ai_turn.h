#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/app.h"

namespace services {
class SoundManager;
}

namespace table {

class GameManager;
class TurnManager;
struct TurnClass09;

// One computer seat ("AI1".."AI4"). It always puts the next card of its own stack; it puts
// once per put of the human player, when the rotation gives it the turn: its put button shows,
// clicks itself half a second later, and the card lands one second after that. A seat
// without cards passes at once. A capture refills its stack with random cards.
class AITurn : public engine::Component {
 public:
  table::GameManager* GameManager = nullptr;
  services::SoundManager* soundManager = nullptr;
  std::int32_t CardsNo = 0;            // the next card to put
  bool put = false;                    // lower the counter next frame
  engine::ObjectRef Card;              // the moving card image
  engine::ObjectRef Button;            // the put button: shown to put, clicks itself
  engine::ObjectRef CardCount;         // the cards-left label
  engine::ObjectRef CardsForWinner;
  engine::ObjectRef useme;
  engine::ObjectRef CardOnPlate;
  std::string Address;                 // the seat's name, pushed with each card
  std::vector<engine::ObjectRef> g1;   // this frame's copy of PlayerCards
  std::int32_t WonCards = 0;
  std::vector<engine::ObjectRef> PlayerCards;
  std::vector<engine::ObjectRef> Avatars;
  bool IsTurn = false;
  bool hi = false;                     // may put once: raised by each put of the player
  table::TurnManager* turnManager = nullptr;
  TurnClass09* TurnClass = nullptr;

  void start() override;
  void update() override;
  void Put();
  void go();

  // 1..4 from the seat object's name "AI1".."AI4"; 0 for any other name.
  int seatNumber() const;

 private:
  // The face at `index` of Avatars is worn already: by the player or by another seat.
  bool faceTaken(std::int32_t index) const;
  engine::Sequence WaitForDeath();
  engine::Sequence WaitForAnimation3();
  engine::GameObject* cardAt(std::int32_t index) const;
  std::string label_;
};

}  // namespace table
