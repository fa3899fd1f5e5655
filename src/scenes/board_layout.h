#pragma once
#include <array>

#include "kit/builders.h"
#include "platform/engine/app.h"

namespace scenes {

using engine::Vec2;

// A box placed by an anchor of its parent, an offset from there, its size and its pivot.
struct Anchored {
  Vec2 anchor, offset, size, pivot{0.5f, 0.5f};
  engine::Transform transform() const { return kit::at(anchor, offset, size, pivot); }
};

// What every table size of one table and orientation shares, in the table's own pixels
// (origin at its centre); the table is scaled to fit the screen whole.
struct BoardFrame {
  Vec2 design;         // the table's own size
  Vec2 middle;         // the pile
  float dealerSize;
  Vec2 ownSeatSize;    // table position 0: the player's seat, this phone's own in a room
  Vec2 seatSize;       // every other seat
  // The offline player's seat holds its plaque (avatar and name), card and count: their
  // places from the seat's centre. A room seat is the same for every phone and keeps its
  // own card beside it on the table, in the hand.
  Vec2 ownPlaque;
  Vec2 ownCard;
  Vec2 ownCount;
  Vec2 hand;
  Anchored turnBox;    // the turn banner, over the table
  float turnFontSize;
};

// What moves with the number of seats: the seats' places round the cloth (table position 0
// first) and the dealer's.
struct SeatRing {
  std::array<Vec2, 5> places;
  Vec2 dealer;
};

struct BoardLayout : BoardFrame, SeatRing {};

// The offline table with `seats` playing seats (any count other than 2 to 4 gets the five-seat
// places; the seats that do not play keep the five-seat places as well).
BoardLayout offlineBoardLayout(const engine::Screen& screen, int seats);
// The room table for `players` phones (five and more get the five-seat places; the places of
// table positions past the last player stay at the centre).
BoardLayout roomBoardLayout(const engine::Screen& screen, int players);

}  // namespace scenes
