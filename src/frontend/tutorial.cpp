/*
 * Walks a new player through stages numbered in the profile. Each frame update() reads the stage
 * and shows or hides the objects that belong to it, so the screen follows whatever other code
 * writes there. start() puts the menu back where an interrupted stage 1 or 2 needs it, and the
 * only stage written here is 99, once the closing panel is dismissed. The name handlers share the
 * component but not the stage.
 */
#include "frontend/tutorial.h"

#include "frontend/finding_text_blink.h"
#include "frontend/player_name.h"
#include "kit/app_services.h"
#include "kit/objects.h"

namespace frontend {

FindingTextBlink* Tutorial::menu() const { return app().findComponent<FindingTextBlink>(); }

void Tutorial::start() {
  app().publish<Tutorial>(this);
  const std::int32_t stage = kit::profileOf(app()).get(profile::Tutorial);
  if (FindingTextBlink* m = menu()) {
    if (stage == 1) m->OpenShop();
    if (stage == 2) m->AchievementButton();
  }
}

void Tutorial::update() {
  profile::Profile p = kit::profileOf(app());
  switch (p.get(profile::Tutorial)) {
    case 0:
      kit::setShown(OnlyOneCallout, true);
      kit::setShown(OnlyOnePanel, true);
      break;
    case 1:
      kit::setShown(second, true);
      kit::setShown(OnlySecondPanel, true);
      kit::setShown(OnlySecondCallout, true);
      // Nothing clears the screen between stages, so each case has to hide what the one before it
      // left showing.
      kit::setShown(OnlyOneCallout, false);
      kit::setShown(OnlyOnePanel, false);
      break;
    case 2:
      kit::setShown(third, true);
      kit::setShown(OnlyThirdPanel, true);
      break;
    case 3:
      kit::setShown(OnlyThirdPanel, false);
      kit::setShown(AnimatedPanel, true);
      break;
    // Covers 99 and 100, and also any other value outside 0 to 3.
    default:
      kit::setShown(third, false);
      kit::setShown(second, false);
      kit::setShown(OnlySecondCallout, false);
      kit::setShown(OnlyOneCallout, false);
      kit::setShown(OnlyOnePanel, false);
      kit::setShown(AnimatedPanel, false);
      break;
  }
  engine::GameObject* dismissed = kit::childOf(AnimatedPanel, 0);
  if (dismissed && !dismissed->activeSelf()) {
    // The branch runs again on every frame while the child stays hidden; the flag limits the menu
    // calls to the first.
    if (!i) {
      i = true;
      if (FindingTextBlink* m = menu()) {
        m->BackAchievmentButton();
        m->CloseShop();
      }
    }
    p.set(profile::Tutorial, 99);
  }
  // Read again rather than reused, so a 99 written just above hides the second panel in this same
  // frame.
  const std::int32_t stage = p.get(profile::Tutorial);
  if (stage == 99 || stage == 100) kit::setShown(OnlySecondPanel, false);
}

void Tutorial::OpenChangeName() {
  if (auto* s = kit::soundOf(app())) s->TapButton();
  kit::setShown(InputFieldPanel, true);
}

void Tutorial::ChangeName() {
  std::string typed;
  if (Text && Text->inputField())
    typed = Text->inputField()->text;
  else if (Text && Text->text())
    typed = Text->text()->text;
  const std::string name = cleanPlayerName(typed);
  // A name with nothing left after cleaning keeps the panel open and the profile unchanged.
  if (name.empty()) {
    if (PlaceHolder && PlaceHolder->text()) PlaceHolder->text()->text = "Enter a valid name";
    return;
  }
  if (auto* s = kit::soundOf(app())) s->TapButton();
  if (engine::GameObject* box = kit::childOf(InputFieldPanel, 0))
    if (engine::GameObject* hint = box->child(1); hint && hint->text()) hint->text()->text = "Enter text....";
  kit::profileOf(app()).set(profile::PlayerName, name);
  kit::setShown(InputFieldPanel, false);
}

}  // namespace frontend
