/*
 * Searches object trees by name depth first, never testing the active flag, so hidden objects
 * match too.
 */
#include "kit/objects.h"

#include <vector>

namespace kit {

namespace {
engine::GameObject* findIn(const std::vector<engine::GameObject*>& objects, std::string_view name) {
  // A parent is tested before its children, and a whole subtree before the next sibling.
  for (engine::GameObject* o : objects) {
    if (o->name() == name) return o;
    if (engine::GameObject* f = findIn(o->children(), name)) return f;
  }
  return nullptr;
}
}  // namespace

engine::GameObject* findInScene(const engine::App& app, std::string_view name) {
  if (engine::GameObject* o = findIn(app.survivingRoots(), name)) return o;
  return findIn(app.sceneRoots(), name);
}

}  // namespace kit
