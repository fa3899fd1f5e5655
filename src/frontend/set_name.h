#pragma once
#include <cstdint>

#include "platform/engine/app.h"

namespace frontend {

// Name entry on the first launch ("TakeName"): the confirmed name is stored, the welcome coins
// paid, the music volume set, and the main menu loaded behind a loading cover.
class SetName : public engine::Component {
 public:
  static constexpr std::int32_t WelcomeCoins = 500;
  static constexpr std::int32_t StartVolume = 100;

  engine::ObjectRef Name;   // the input field
  engine::ObjectRef Panel;  // the warning for an empty name
  engine::ObjectRef Lol;    // the loading cover

  void GiveName();
  void back2();

 private:
  engine::Sequence LoadScene();
  engine::Sequence back();
  bool given_ = false;
};

}  // namespace frontend
