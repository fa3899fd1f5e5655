#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/app.h"

namespace frontend {

// The avatar grid of the main menu: twelve entries (children of its object), unlocked by the
// number of won matches, the chosen one marked. Each entry has a button, a `Name`, and
// children 2, 4 and 5 forming the locked look and 3 the chosen mark.
class AvatarSelection : public engine::Component {
 public:
  // Wins needed by entries 2 to 11; entries 0 and 1 are free.
  static constexpr std::array<std::int32_t, 12> WinsNeeded = {0, 0, 10, 15, 25, 30, 35, 40, 50, 60, 70, 80};

  void update() override;

  void SelectedAvatar(const std::string& name);
  void SelectedAvatarIndex(std::int32_t index);
};

}  // namespace frontend
