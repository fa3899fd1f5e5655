#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/app.h"

namespace table {

// The table's set-up: reads the seat count, names the computer seats in the simulated online
// mode, fills the player's labels, hides the seats that do not play, shuffles the deck and
// deals. GAMESTARTED, which every other table component waits for, rises with the deal.
class GameManager : public engine::Component {
 public:
  engine::ObjectRef TheMoneyPanel;             // the pot panel; its first child is the pot label
  std::vector<engine::ObjectRef> cardsArray;   // the deck as listed, before the shuffle
  std::vector<engine::ObjectRef> cards;        // the deck the deal draws from
  std::int32_t PlayersConnected = 0;
  engine::ObjectRef Players;                   // the human seat
  std::array<engine::ObjectRef, 4> AIs;        // AI1..AI4
  std::int32_t CardsForPerPlayer = 0;
  engine::ObjectRef CashCanvas;
  bool GAMESTARTED = false;
  engine::ObjectRef DealorBoi;

  static constexpr int kDrawnPositions = 51;   // the deal and captures draw positions 0..50

  void start() override;
  void update() override;

  // The card at a uniformly drawn position 0..50 of `deck`; null when the deck is empty.
  static engine::GameObject* drawFrom(engine::App& app, const std::vector<engine::ObjectRef>& deck);

 private:
  engine::Sequence CashSequence();
  engine::Sequence Dividing(float seconds);
  void deal(int n);
};

}  // namespace table
