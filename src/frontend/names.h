#pragma once
#include <array>
#include <vector>

#include "platform/engine/app.h"

namespace frontend {

// On a table: the computer seats get random avatar pictures when the table starts, and the
// player's chosen avatar ("SelectedAvatar") is shown by name: among the children tagged
// "Avatar" of the player seat's first child, and among this object's own children.
class Names : public engine::Component {
 public:
  engine::ObjectRef Player;
  std::vector<engine::ObjectRef> AI1;
  std::vector<engine::ObjectRef> AI2;
  std::vector<engine::ObjectRef> AI3;
  std::vector<engine::ObjectRef> AI4;

  void start() override;
  void update() override;

  // How many computer seats a scene of that name gives random avatars.
  static int seatsFor(const std::string& sceneName);
};

}  // namespace frontend
