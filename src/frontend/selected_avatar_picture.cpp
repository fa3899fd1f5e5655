#include "frontend/selected_avatar_picture.h"

#include "frontend/table_look.h"
#include "kit/app_services.h"

namespace frontend {

void SelectedAvatarPicture::update() {
  engine::Image* image = gameObject().image();
  if (!image) return;
  const std::string chosen = kit::profileOf(app()).get(profile::SelectedAvatar);
  // Only the game's own avatar names name a picture; anything else in the profile shows none.
  bool known = false;
  for (int i = 0; i < AvatarCount && !known; ++i) known = chosen == avatarName(i);
  const char* shown = known ? chosen.c_str() : NoAvatar;
  if (image->picture != shown) image->picture = shown;
}

}  // namespace frontend
