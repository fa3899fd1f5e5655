/*
 * Keeps scenes in the order they were added and finds them by linear scan. Adding a known name
 * overwrites its entry in place, so names stay unique.
 */
#include "platform/engine/scene_list.h"

namespace engine {

void SceneList::add(std::string name, int buildIndex, SceneBuilder build) {
  for (SceneInfo& s : scenes_) {
    if (s.name == name) {
      s.buildIndex = buildIndex;
      s.build = std::move(build);
      return;
    }
  }
  scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

void SceneList::alias(std::string alias, std::string name) {
  aliases_.emplace_back(std::move(alias), std::move(name));
}

const SceneInfo* SceneList::find(std::string_view name) const {
  for (const SceneInfo& s : scenes_)
    if (s.name == name) return &s;
  // Real names win over aliases. The target is looked up only now, so an alias may be registered
  // before its scene.
  for (const auto& [alias, target] : aliases_)
    if (alias == name)
      for (const SceneInfo& s : scenes_)
        if (s.name == target) return &s;
  return nullptr;
}

const SceneInfo* SceneList::find(int buildIndex) const {
  // -1 marks scenes loaded by name only, so a negative index must match nothing.
  if (buildIndex < 0) return nullptr;
  for (const SceneInfo& s : scenes_)
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

}  // namespace engine
