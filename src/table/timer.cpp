#include "table/timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "table/game_manager.h"

namespace table {

void Timer::start() {
  PutButton = engine::ObjectRef(kit::findInScene(app(), "Put_Button"));
  app().publish<Timer>(this);
  kit::setText(bruh.get(), "00:20");
}

void Timer::TimeReset(std::int32_t no) { time = static_cast<float>(no); }

void Timer::update() {
  if (g && g->GAMESTARTED) {
    time -= app().deltaTime();
    // Whole seconds, halves away from zero; the label has room for two digits.
    long seconds = std::lround(time);
    if (seconds < 0) seconds = 0;
    if (seconds > 99) seconds = 99;
    std::snprintf(label_, sizeof label_, "00:%02ld", seconds);
    kit::setText(bruh.get(), label_);
    // Nothing else moves here between the label's turns (at each half second) and the
    // automatic put (below one second): a resting screen wakes for them.
    app().dueIn(std::min(time - (std::floor(time + 0.5f) - 0.5f), time - 1.0f));
  }
  if (time < 1) {
    if (services::SoundManager* sm = kit::soundOf(app())) sm->TimesUpSoundFunction();
    time = 20;
    if (engine::GameObject* put = PutButton.get())
      if (put->button()) put->button()->click();
    Inactive += 1;
  }
  kit::setShown(WarningThings.get(), Inactive == 2);
  if (Inactive == 66 || Inactive == 3) {
    if (WarningThings && WarningThings->activeSelf()) kit::setShown(WarningThings.get(), false);
    app().setTimeScale(0);
    if (i) {
      if (services::SoundManager* sm = app().findComponent<services::SoundManager>()) sm->PlayGameOverSound();
      i = false;
    }
    kit::setShown(GameOverThings.get(), true);
    Inactive = 0;
  }
}

}  // namespace table
