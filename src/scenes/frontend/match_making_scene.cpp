#include "frontend/app_pause.h"
#include "frontend/matchmaking_exit.h"
#include "frontend/video_players.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/frontend/ui_kit.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;

void buildMatchMakingScene(engine::App& app) {
  services::buildSoundObjects(app);
  frontend::ensureReminderObject(app);
  frontend::ScreenLayout* layout = nullptr;
  GameObject& root = canvas(app, layout);
  picture(app, &root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;

  // A ring that beats while the "search" goes on.
  GameObject& ring = picture(app, &root, "SearchRing", "timer_ring", {});
  layout->add(ring, centre({0, -60}, {150, 150}), centre({0, -70}, {120, 120}));
  engine::Animator& beat = ring.addAnimator();
  beat.addState({"Grow", 0.5f, "Shrink", {engine::TweenKind::Scale, {1, 1}, {1.12f, 1.12f}, true}});
  beat.addState({"Shrink", 0.5f, "Grow", {engine::TweenKind::Scale, {1.12f, 1.12f}, {1, 1}, true}});
  picture(app, &ring, "Cards", "logo", centre({0, 0}, {100, 45}));

  // Left-aligned, so the word stays put while the dots grow.
  GameObject& text = label(app, &root, "MatchmakingText", "MATCHMAKING", 26, {});
  layout->add(text, centre({0, 70}, {240, 40}), centre({0, 30}, {240, 40}));
  text.text()->bold = true;
  text.text()->align = engine::TextAlign::Left;
  GameObject& hint = label(app, &root, "Hint", "Finding players for your table", 16, {});
  layout->add(hint, centre({0, 110}, {300, 24}), centre({0, 64}, {300, 24}));
  text.addComponent<frontend::VideoPlayeres>();

  // Leaving before a table is found: the button, or the back key.
  GameObject& exit = node(app, &root, "MatchmakingExit", centre({0, 0}, {0, 0}));
  exit.addComponent<frontend::MatchmakingExit>();
  engine::ObjectRef exitRef(&exit);
  GameObject& cancel = button(app, &root, "CancelButton", "Cancel", {}, [exitRef] {
    if (exitRef)
      if (auto* e = exitRef->getComponent<frontend::MatchmakingExit>()) e->Leave();
  });
  layout->add(cancel, at({0.5f, 1}, {0, -60}, {160, 50}), at({0.5f, 1}, {0, -36}, {160, 48}));
}

}  // namespace scenes
