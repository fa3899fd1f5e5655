#include "frontend/set_name.h"

#include "frontend/player_name.h"
#include "kit/app_services.h"
#include "kit/objects.h"

namespace frontend {

void SetName::GiveName() {
  // Once the name is given the menu is on its way; a second press must not pay again.
  if (given_) return;
  std::string typed;
  if (Name && Name->inputField())
    typed = Name->inputField()->text;
  else if (Name && Name->text())
    typed = Name->text()->text;
  const std::string name = cleanPlayerName(typed);
  if (name.empty()) {
    kit::setShown(Panel, true);
    return;
  }
  given_ = true;
  profile::Profile p = kit::profileOf(app());
  p.set(profile::PlayerName, name);
  p.add(profile::Coins, WelcomeCoins);
  p.set(profile::Volume, StartVolume);
  startSequence(LoadScene());
}

void SetName::back2() { startSequence(back()); }

engine::Sequence SetName::LoadScene() {
  std::shared_ptr<engine::SceneLoad> load = app().loadSceneAsync("MainMenu");  // kept by this sequence
  kit::setShown(Lol, true);
  const engine::SceneLoad* progress = load.get();
  co_await engine::waitUntil([progress] { return progress->progress >= 1.0f; });
}

engine::Sequence SetName::back() {
  co_await engine::wait(0.2);
  kit::setShown(Panel, false);
}

}  // namespace frontend
