#pragma once
#include "platform/engine/app.h"

namespace frontend {

// On the menu's message panel (its own object): when the message says the coins are short, offers the way to
// free coins (the rewarded video's panel) beside OK; for any other message only OK shows.
class FreeCoinsOffer : public engine::Component {
 public:
  static constexpr float OkShift = -70;  // where OK moves, beside the offer

  engine::ObjectRef Message;  // the text the menu and the lobby fill
  engine::ObjectRef Offer;    // the free coins button
  engine::ObjectRef Ok;       // moves aside while the offer shows

  void update() override;
  // The offer's action: the message panel closes and the free coins panel opens.
  void TakeOffer();
};

}  // namespace frontend
