#pragma once
#include "platform/engine/app.h"

namespace frontend {

// Shows the player's chosen avatar ("SelectedAvatar") on its object's image, as the menu's
// header does beside the name; with none chosen yet, a plain disc.
class SelectedAvatarPicture : public engine::Component {
 public:
  static constexpr const char* NoAvatar = "button_round";

  void update() override;
};

}  // namespace frontend
