/*
 * Runs a waiting screen as two sequences started together: one cycles the caption, the other waits
 * a random time and changes the scene. Blink() has no end of its own, so LoadScene() is what
 * finishes the wait.
 */
#include "frontend/video_players.h"

#include "frontend/app_services.h"
#include "kit/app_services.h"

namespace frontend {

void VideoPlayeres::start() {
  startSequence(Blink());
  startSequence(LoadScene());
}

engine::Sequence VideoPlayeres::Blink() {
  static constexpr const char* kTexts[4] = {"MATCHMAKING", "MATCHMAKING.", "MATCHMAKING..", "MATCHMAKING..."};
  for (;;) {
    // One caption a second, so the pattern repeats every four seconds.
    for (const char* t : kTexts) {
      if (engine::Text* text = gameObject().text()) text->text = t;
      co_await engine::wait(1.0);
    }
  }
}

engine::Sequence VideoPlayeres::LoadScene() {
  co_await engine::wait(app().random().range(MinWait, MaxWait));
  // Read after the wait, so a value written meanwhile still counts.
  const std::int32_t next = kit::profileOf(app()).get(profile::PlayerScene);
  if (app().scenes().find(next)) {
    app().loadScene(next);
  } else {
    // A profile value that names no scene would leave the player waiting here for ever.
    diagnostic(app(), "matchmaking: no scene at position " + std::to_string(next) + "; back to the menu");
    app().loadScene("MainMenu");
  }
}

}  // namespace frontend
