#pragma once
#include <string>
#include <vector>

#include "platform/engine/app.h"

namespace scenes {

// Plays on other objects' animators the states its own animator enters, for the states
// listed: a seat's animator says "the card flies" and the card image (a child) does the
// flying, since an animator moves only its own object.
class StateMirror : public engine::Component {
 public:
  std::vector<engine::ObjectRef> targets;
  std::vector<std::string> states;
  static constexpr int kLayers = 4;  // the most layers a target here uses

  void update() override;

 private:
  const std::string* last_ = nullptr;
  float lastTime_ = 0;
};

}  // namespace scenes
