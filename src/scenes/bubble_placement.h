#pragma once
#include <vector>

#include "platform/engine/app.h"

namespace scenes {

// Where the room table's seats show their speech bubbles. Seats are placed round the table
// once the opening is over, so each time a seat's place changes its two bubbles (children
// "MyBubble" and "Bubble") move to the first of these that lies inside the table and clear of
// every other seat and of what must stay in sight (the middle card, this phone's hand, the
// controls over the table): beside the seat on its left (its right holds the card it put
// last), below it, above it. When none is free the bubble sits over the seat's own avatar.
// Boxes are in the table's own pixels, from its centre.
class BubblePlacement : public engine::Component {
 public:
  struct Rect {
    engine::Vec2 centre, size;
  };
  engine::ObjectRef seats;      // the seat objects' parent, at the table's centre
  engine::Vec2 design;          // the table's own size
  engine::Vec2 seatSize;
  engine::Vec2 bubbleSize{104, 40};
  std::vector<Rect> keepClear;  // the middle card, the hand, the controls

  void update() override;

  // Where the bubble of a seat at `place` goes, from the seat's centre, with `others` the
  // places of the other seats.
  engine::Vec2 offsetFor(engine::Vec2 place, const std::vector<engine::Vec2>& others) const;

 private:
  std::vector<engine::Vec2> placed_;  // the seats' places when last placed, in child order
  std::vector<engine::Vec2> now_;     // this frame's, reused
};

}  // namespace scenes
