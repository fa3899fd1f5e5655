#pragma once
#include <vector>

#include "platform/engine/app.h"

namespace scenes {

// Shows `standIn` exactly while none of `others` is shown (by their own flags): a default face
// while no avatar is chosen, a caption while its entry's lock shade is off. It sits on an
// object that stays shown, since a hidden object's steps do not run.
class StandIn : public engine::Component {
 public:
  engine::ObjectRef standIn;
  std::vector<engine::ObjectRef> others;

  void update() override {
    bool any = false;
    for (const engine::ObjectRef& o : others) any = any || (o && o->activeSelf());
    if (standIn && standIn->activeSelf() == any) standIn->setActive(!any);
  }
};

}  // namespace scenes
