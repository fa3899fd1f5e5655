#pragma once
#include "platform/engine/app.h"
#include "platform/net/wire/net_value.h"

namespace room {

// Opens and closes the quick-message list.
class MultiPlayerButtonScript : public engine::Component {
 public:
  engine::ObjectRef Target;
  engine::ObjectRef MessageListObj;  // animator triggers "In" (open) and "Out" (close)
  bool MessagelistDown = false;

  void MessageList();
  void PlaceButton();
};

}  // namespace room
