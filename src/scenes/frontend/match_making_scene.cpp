/*
 * Builds the waiting screen shown while a table is being found: a pulsing ring, two lines of text
 * and a way out. The function only assembles objects; what happens afterwards belongs to the
 * animator and the attached components. Pieces given to layout->add carry two transforms, the
 * first for the upright screen and the second for the turned one. Cancel looks up its
 * MatchmakingExit when tapped, not when built.
 */
#include "frontend/app_pause.h"
#include "frontend/matchmaking_exit.h"
#include "frontend/video_players.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/frontend/front_end_canvas.h"
#include "services/sound_manager.h"

namespace scenes {

using namespace fe;

void buildMatchMakingScene(engine::App& app) {
  services::buildSoundObjects(app);
  frontend::ensureReminderObject(app);
  frontend::ScreenLayout* layout = nullptr;
  GameObject& root = canvas(app, layout);
  kit::picture(app, &root, "Background", "menu_bg", Transform::stretch()).image()->preserveAspect = false;

  // A ring that beats while the "search" goes on.
  GameObject& ring = kit::picture(app, &root, "SearchRing", "timer_ring", {});
  layout->add(ring, kit::centered({0, -60}, {150, 150}), kit::centered({0, -70}, {120, 120}));
  engine::Animator& beat = ring.addAnimator();
  // The two states name each other as successor, so the beat loops without end; a renamed state
  // must be changed in both. Shrink starts at the 1.12 where Grow stops, so the scale doesn't
  // jump. Each half lasts 0.5, a whole beat 1.
  beat.addState({"Grow", 0.5f, "Shrink", {engine::TweenKind::Scale, {1, 1}, {1.12f, 1.12f}, true}});
  beat.addState({"Shrink", 0.5f, "Grow", {engine::TweenKind::Scale, {1.12f, 1.12f}, {1, 1}, true}});
  kit::picture(app, &ring, "Cards", "logo", kit::centered({0, 0}, {100, 45}));

  // Left-aligned, so the word stays put while the dots grow.
  GameObject& text = kit::label(app, &root, "MatchmakingText", "MATCHMAKING", 26, {});
  layout->add(text, kit::centered({0, 70}, {240, 40}), kit::centered({0, 30}, {240, 40}));
  text.text()->bold = true;
  text.text()->align = engine::TextAlign::Left;
  GameObject& hint = kit::label(app, &root, "Hint", "Finding players for your table", 16, {});
  layout->add(hint, kit::centered({0, 110}, {300, 24}), kit::centered({0, 64}, {300, 24}));
  text.addComponent<frontend::VideoPlayeres>();

  // Leaving before a table is found: the button, or the back key.
  GameObject& exit = kit::box(app, &root, "MatchmakingExit", kit::centered({0, 0}, {0, 0}));
  exit.addComponent<frontend::MatchmakingExit>();
  // The handler keeps a reference it can test, so a tap does nothing once the exit object is gone.
  engine::ObjectRef exitRef(&exit);
  GameObject& cancel = kit::button(app, kTheme, &root, "CancelButton", "Cancel", {}, [exitRef] {
    if (exitRef)
      if (auto* e = exitRef->getComponent<frontend::MatchmakingExit>()) e->Leave();
  });
  layout->add(cancel, kit::at({0.5f, 1}, {0, -60}, {160, 50}), kit::at({0.5f, 1}, {0, -36}, {160, 48}));
}

}  // namespace scenes
