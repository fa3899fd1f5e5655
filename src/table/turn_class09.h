#pragma once
#include "platform/engine/handle.h"

namespace table {

// One seat's place in the turn rotation. Seats find their record by the name of `Seat`.
struct TurnClass09 {
  engine::ObjectRef Seat;
  bool isTurn = false;
  bool wasturnperv = false;  // had its turn in this rotation
};

}  // namespace table
