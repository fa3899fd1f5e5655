/*
 * Ends the pause that Trigger::WHOWON begins by setting the time scale to 0: an update that finds
 * the banner up clicks this object's button, and TurnOff sets the scale back to 1.
 */
#include "table/close_it.h"

#include "kit/objects.h"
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
    kit::setShown(pile->Whowon.get(), false);
    if (engine::GameObject* panel = pile->WinningPanel.get()) kit::setShown(panel->parent(), false);
  }
  gameObject().setActive(false);
  app().setTimeScale(1);
}

}  // namespace table
