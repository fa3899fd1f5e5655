#pragma once
#include <cstdint>
#include <vector>

#include "kit/objects.h"
#include "platform/engine/app.h"

namespace table {

class Buttons_Script;
class GameManager;
class TurnManager;
struct TurnClass09;

// The human player's seat (tag "Player"): the stack, the put control shown on the player's
// turn, the chosen avatar, and the cards a capture adds.
class Plate : public engine::Component {
 public:
  table::GameManager* GameManager = nullptr;
  bool isDO = false;                       // a capture for the player is pending
  engine::ObjectRef Button;                // the put control
  std::vector<engine::ObjectRef> g1;       // this frame's copy of PlayerCards
  std::vector<engine::ObjectRef> Avatars;
  std::int32_t WonCards = 0;
  std::vector<engine::ObjectRef> PlayerCards;
  table::Buttons_Script* buttons_Script = nullptr;
  bool IsTurn = false;
  bool TimetoSound = false;                // play the turn sound when the turn comes back
  table::TurnManager* turnManager = nullptr;
  TurnClass09* TurnClass = nullptr;

  void update() override;
  void go();

 private:
  kit::NamedRef tableMiddle_{"Table_Middle"};
};

}  // namespace table
