/*
 * Closes the capture banner without a tap by clicking its own button whenever the banner is
 * visible.
 */
#include "table/close_it.h"

#include "table/lookup.h"
#include "table/trigger.h"

namespace table {

void CloseIt::update() {
  Trigger* pile = Trigger::InstanceTrigger(app());
  if (!pile || !pile->WinningPanel || !pile->WinningPanel->activeInHierarchy()) return;
  if (engine::Button* b = gameObject().button()) b->click();
}

void CloseIt::TurnOff() {
  Trigger* pile = Trigger::InstanceTrigger(app());
  if (pile) {
    show(pile->Whowon.get(), false);
    // With its parent hidden the banner is no longer active in the hierarchy, which is what update
    // tests.
    if (engine::GameObject* panel = pile->WinningPanel.get()) show(panel->parent(), false);
  }
  gameObject().setActive(false);
  app().setTimeScale(1);
}

}  // namespace table
