#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/app.h"
#include "table/turn_class09.h"

namespace table {

class GameManager;

// Which seat holds the turn: the human player, then AI1 up to the last playing seat, then the
// human player again. A seat gives the turn up with PlayerTurn (or its twin AI2Turn); the next
// seat gets it in the following rotation step, one frame later. Lives on "Table_Middle".
class TurnManager : public engine::Component {
 public:
  std::vector<TurnClass09> playerGroup;  // five records: Player, AI1..AI4
  GameManager* gm = nullptr;
  engine::ObjectRef txt;                 // the turn label

  void start() override;
  void update() override;

  void ResetTurns();
  void UpdateTurns();
  void PlayerTurn(std::int32_t a);
  void AI2Turn(std::int32_t a);

  // The record whose seat object is named `name`, or null.
  TurnClass09* recordOf(std::string_view name);

 private:
  void writeLabel();
  std::string label_;
};

}  // namespace table
