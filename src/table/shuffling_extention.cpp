/*
 * Creates the shared generator on the first call and publishes it, so later calls find it and
 * continue the same random sequence.
 */
#include "table/shuffling_extention.h"

namespace table {

ShufflingExtention& ShufflingExtention::of(engine::App& app) {
  if (auto* s = app.instance<ShufflingExtention>()) return *s;
  engine::GameObject& holder = app.create("ShufflingExtention");
  app.keepAcrossScenes(&holder);
  auto& s = holder.addComponent<ShufflingExtention>();
  s.rng.seed(app.random().next());
  app.publish<ShufflingExtention>(&s);
  return s;
}

}  // namespace table
