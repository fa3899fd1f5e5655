/*
 * Turns on one random picture per computer seat at start, then matches the player's pictures
 * against the stored avatar name on every update, so a changed choice shows without a restart.
 */
#include "frontend/names.h"

#include "kit/app_services.h"
#include "kit/objects.h"

namespace frontend {

int Names::seatsFor(const std::string& scene) {
  if (scene == "1AI" || scene == "1VS1") return 1;
  if (scene == "2AI" || scene == "1VS2") return 2;
  if (scene == "3AI" || scene == "1VS3") return 3;
  if (scene == "4AI" || scene == "1VS4") return 4;
  return 0;
}

void Names::start() {
  Player = engine::ObjectRef(app().findWithTag("Player"));
  const int seats = seatsFor(app().activeScene().name);
  const std::vector<engine::ObjectRef>* pictures[4] = {&AI1, &AI2, &AI3, &AI4};
  for (int k = 0; k < seats; ++k) {
    const std::vector<engine::ObjectRef>& list = *pictures[k];
    // An empty list is skipped before the draw and uses no random number. The upper bound is
    // exclusive: 12 pictures give picks 0 to 11.
    if (list.empty()) continue;
    const auto pick = static_cast<std::size_t>(app().random().range(0, static_cast<std::int32_t>(list.size())));
    kit::setShown(list[pick], true);
  }
}

// Pictures are matched by object name, so a stored name that no picture bears hides them all.
void Names::update() {
  const std::string chosen = kit::profileOf(app()).get(profile::SelectedAvatar);
  if (engine::GameObject* seat = kit::childOf(Player, 0))
    for (std::size_t i = 0; i < seat->childCount(); ++i)
      if (engine::GameObject* c = seat->child(i); c->compareTag("Avatar")) c->setActive(c->name() == chosen);
  engine::GameObject& own = gameObject();
  for (std::size_t i = 0; i < own.childCount(); ++i) own.child(i)->setActive(own.child(i)->name() == chosen);
}

}  // namespace frontend
