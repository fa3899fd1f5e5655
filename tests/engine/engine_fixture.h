#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/app.h"

namespace enginetest {

// A component whose steps are lambdas, and which records what happened to it.
class Probe : public engine::Component {
 public:
  std::function<void(Probe&)> onStart, onUpdate, onShow, onHide;
  std::vector<std::string>* journal = nullptr;
  std::string label = "probe";
  int starts = 0, updates = 0, shows = 0, hides = 0, destroys = 0;

  void start() override {
    ++starts;
    note("start");
    if (onStart) onStart(*this);
  }
  void update() override {
    ++updates;
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void onShown() override {
    ++shows;
    note("shown");
    if (onShow) onShow(*this);
  }
  void onHidden() override {
    ++hides;
    note("hidden");
    if (onHide) onHide(*this);
  }
  void onDestroy() override { ++destroys; }

 private:
  void note(const char* what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};

// Steps `app` for `seconds` at `dt` per frame (rounded to whole frames).
inline void run(engine::App& app, double seconds, float dt = 0.1f) {
  const int frames = static_cast<int>(seconds / dt + 0.5);
  for (int i = 0; i < frames; ++i) app.frame(dt);
}

}  // namespace enginetest
