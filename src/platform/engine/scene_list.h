#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class App;

using SceneBuilder = std::function<void(App&)>;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;  // position in the list; -1 when loaded by name only
  SceneBuilder build;
};

// The scenes an App can load, by name, by build position, or by an alias of a name.
class SceneList {
 public:
  void add(std::string name, int buildIndex, SceneBuilder build);
  void alias(std::string alias, std::string name);
  const SceneInfo* find(std::string_view name) const;
  const SceneInfo* find(int buildIndex) const;

 private:
  std::vector<SceneInfo> scenes_;
  std::vector<std::pair<std::string, std::string>> aliases_;
};

}  // namespace engine
