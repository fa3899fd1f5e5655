/*
 * Hands out the App's one shuffler; creation has to end with publish, or the next call would build
 * and seed another.
 */
#include "services/shuffling_extension.h"

namespace services {

ShufflingExtention& ShufflingExtention::of(engine::App& app) {
  if (auto* s = app.instance<ShufflingExtention>()) return *s;
  engine::GameObject& holder = app.create("ShufflingExtention");
  app.keepAcrossScenes(&holder);
  auto& s = holder.addComponent<ShufflingExtention>();
  s.rng.seed(app.random().next());
  app.publish<ShufflingExtention>(&s);
  return s;
}

}  // namespace services
