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

// The middle pile. Each landing card pushes its seat's name, its tag and its picture. Every
// frame the top two tags are compared; on equality the seat of the top card captures: it is
// credited with as many new cards as the pile holds, a banner names it, and the game clock
// stands still until the banner is closed. Also keeps the middle card showing the last card.
class Trigger : public engine::Component {
 public:
  table::GameManager* Instance = nullptr;
  bool PlayerWon = false, OpponentWon = false, OpponentWon2 = false, OpponentWon3 = false,
       OpponentWon4 = false;
  std::string Player = "Player";
  std::string Opponnet = "AI";
  std::vector<std::string> s;        // seat names of the pile, top first
  std::vector<std::string> h;        // tags of the pile, top first
  std::vector<std::string> sprites;  // pictures put, most recent first
  engine::ObjectRef WinningPanel;    // first child: the banner text; its parent is shown and hidden
  engine::ObjectRef Whowon;          // the banner text's object
  std::int32_t winnings = 1;         // 1 + the player's captures in this match
  // Stacks: the top is the back.
  std::vector<std::string> CardsNames;
  std::vector<std::string> CardsTags;
  std::vector<std::string> CardsSprite;  // every picture put since the scene started
  engine::ObjectRef CardsForWinner;
  engine::ObjectRef CardShow;        // the middle card image (tag "MiddleCard")
  services::SoundManager* soundManager = nullptr;

  static Trigger* InstanceTrigger(engine::App& app) { return app.instance<Trigger>(); }

  void start() override;
  void update() override;
  void GameOver();

 private:
  engine::Sequence WHOWON();
  engine::Sequence CardsGivingAnimation(float time, std::string Winner);
  engine::Sequence enumerator();
  void resetWinner(const char* trigger);

  double lastRefreshStart_ = -1;
};

}  // namespace table
