#pragma once
#include "platform/engine/app.h"

namespace services {

// Hides the first shown of its children 3, 4 and 5, 1.4 seconds after it was shown, one
// child at a time. A fresh hiding sequence starts every frame the child is shown, so a child
// shown again within 1.4 s of the last of them is hidden again at once.
class OneScript : public engine::Component {
 public:
  void update() override {
    for (std::size_t i = 3; i <= 5; ++i) {
      engine::GameObject* c = gameObject().child(i);
      if (c && c->activeInHierarchy()) {
        startSequence(SetActiveFalse(engine::ObjectRef(c)));
        return;
      }
    }
  }

 private:
  engine::Sequence SetActiveFalse(engine::ObjectRef g) {
    co_await engine::wait(1.4);
    if (engine::GameObject* o = g.get()) o->setActive(false);
  }
};

}  // namespace services
