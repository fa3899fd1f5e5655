#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/app.h"

namespace services {
class SoundManager;
}

namespace table {

class GameManager;

// One card counter per seat, the covers over computer seats that are out, and the end of the
// match: the player loses at 0 cards and wins when every playing computer seat is at 0.
class CardsLeftPerPlayer : public engine::Component {
 public:
  table::GameManager* gameManager = nullptr;
  std::int32_t PlayerCardsinteger = 0;
  std::int32_t AICardsinteger = 0, AI2Cardsinteger = 0, AI3Cardsinteger = 0, AI4Cardsinteger = 0;
  // Places shown on the end panel (1 to 3); the scene sets them, the table never does.
  std::int32_t PlayersPosition = 0, AIposition = 0, AI2position = 0, AI3position = 0, AI4position = 0;
  engine::ObjectRef GameOverThingsActual;  // the end panel; its first child holds the messages
  engine::ObjectRef Panel1, Panel2;        // the win parts; Panel2 carries the reward text
  engine::ObjectRef WhoWon;
  bool i = true;                           // the end has not been handled yet
  services::SoundManager* SoundManager = nullptr;
  engine::ObjectRef AI1DeadCover, AI2DeadCover, AI3DeadCover, AI4DeadCover;

  static CardsLeftPerPlayer* Instance(engine::App& app) { return app.instance<CardsLeftPerPlayer>(); }

  void start() override;
  void update() override;

  void GameOver(std::int32_t REWARD);
  void GameOver2();
  void ResetGameOver();

  // The counter of seat 0 (the player) to 4 (AI4); null for any other seat.
  std::int32_t* counter(int seat);
  // The computer seat that won a lost match: the one holding the most cards, by its label.
  std::string leaderName();

 private:
  void effects(bool on);
};

}  // namespace table
