#include "frontend/matchmaking_exit.h"

#include "frontend/finding_text_blink.h"
#include "kit/app_services.h"

namespace frontend {

// On the release: a back key still held in the menu would ask there whether to quit.
void MatchmakingExit::update() {
  if (app().input().releasedThisFrame(engine::Key::Back)) Leave();
}

void MatchmakingExit::Leave() {
  if (left_) return;
  left_ = true;
  kit::tapSound(app());
  kit::profileOf(app()).add(profile::Coins, FindingTextBlink::EntryFee);
  app().loadScene("MainMenu");
}

}  // namespace frontend
