#pragma once
#include <functional>
#include <string>

#include "platform/engine/app.h"

namespace scenes {

// Closes its object's panel `seconds` of real time after it shows, or after its text last
// changed (a second capture while it is up gets its own time): the room table's capture
// banner goes by itself as the offline table's does, and play, which goes on underneath,
// is not covered for long.
class TimedClose : public engine::Component {
 public:
  float seconds = 1.5f;
  engine::ObjectRef text;       // the banner's text
  std::function<void()> close;  // the banner's own close

  void onShown() override { restart(); }
  void update() override {
    const engine::GameObject* t = text.get();
    if (t && t->text() && t->text()->text != seen_) restart();
    shownFor_ += app().unscaledDeltaTime();
    if (shownFor_ >= seconds && close) {
      shownFor_ = 0;
      close();
    } else {
      app().dueIn(seconds - shownFor_, true);  // a resting page closes it on time
    }
  }

 private:
  void restart() {
    shownFor_ = 0;
    const engine::GameObject* t = text.get();
    seen_ = t && t->text() ? t->text()->text : std::string();
  }
  float shownFor_ = 0;
  std::string seen_;
};

}  // namespace scenes
