/*
 * Shows and hides the tutorial's panels to match the stage stored in the profile, and handles the
 * name change panel. update reads the stage anew each frame, so progress stored elsewhere shows
 * without a call to this component. start also opens the menu screen that stage 1 or 2 takes place
 * in. The last step, to 99, is written here.
 */
#include "frontend/tutorial.h"

#include "frontend/app_services.h"
#include "frontend/finding_text_blink.h"
#include "frontend/player_name.h"

namespace frontend {

FindingTextBlink* Tutorial::menu() const { return app().findComponent<FindingTextBlink>(); }

void Tutorial::start() {
  app().publish<Tutorial>(this);
  const std::int32_t stage = profileOf(app()).get(profile::Tutorial);
  if (FindingTextBlink* m = menu()) {
    if (stage == 1) m->OpenShop();
    if (stage == 2) m->AchievementButton();
  }
}

void Tutorial::update() {
  profile::Profile p = profileOf(app());
  switch (p.get(profile::Tutorial)) {
    case 0:
      setShown(OnlyOneCallout, true);
      setShown(OnlyOnePanel, true);
      break;
    case 1:
      setShown(second, true);
      setShown(OnlySecondPanel, true);
      setShown(OnlySecondCallout, true);
      setShown(OnlyOneCallout, false);
      setShown(OnlyOnePanel, false);
      break;
    case 2:
      setShown(third, true);
      setShown(OnlyThirdPanel, true);
      break;
    case 3:
      setShown(OnlyThirdPanel, false);
      setShown(AnimatedPanel, true);
      break;
    default:
      setShown(third, false);
      setShown(second, false);
      setShown(OnlySecondCallout, false);
      setShown(OnlyOneCallout, false);
      setShown(OnlyOnePanel, false);
      setShown(AnimatedPanel, false);
      break;
  }
  // The child's own flag is tested, so merely hiding AnimatedPanel around it does not count as
  // dismissing it.
  engine::GameObject* dismissed = childOf(AnimatedPanel, 0);
  if (dismissed && !dismissed->activeSelf()) {
    // This branch is taken again each frame while the child stays hidden; i keeps the menu's
    // screens from being closed more than once.
    if (!i) {
      i = true;
      if (FindingTextBlink* m = menu()) {
        m->BackAchievmentButton();
        m->CloseShop();
      }
    }
    p.set(profile::Tutorial, 99);
  }
  // Read again because the stage may just have become 99 above.
  const std::int32_t stage = p.get(profile::Tutorial);
  if (stage == 99 || stage == 100) setShown(OnlySecondPanel, false);
}

void Tutorial::OpenChangeName() {
  if (auto* s = soundOf(app())) s->TapButton();
  setShown(InputFieldPanel, true);
}

void Tutorial::ChangeName() {
  std::string typed;
  if (Text && Text->inputField())
    typed = Text->inputField()->text;
  else if (Text && Text->text())
    typed = Text->text()->text;
  const std::string name = cleanPlayerName(typed);
  // A name that cleans to nothing leaves the panel open and the profile untouched; only the hint
  // changes.
  if (name.empty()) {
    if (PlaceHolder && PlaceHolder->text()) PlaceHolder->text()->text = "Enter a valid name";
    return;
  }
  if (auto* s = soundOf(app())) s->TapButton();
  if (engine::GameObject* box = childOf(InputFieldPanel, 0))
    if (engine::GameObject* hint = box->child(1); hint && hint->text()) hint->text()->text = "Enter text....";
  profileOf(app()).set(profile::PlayerName, name);
  setShown(InputFieldPanel, false);
}

}  // namespace frontend
