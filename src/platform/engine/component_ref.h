#pragma once
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace engine {

// A checked handle to a component: null once its object is gone, so a component may keep one
// to another across frames.
template <class C>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(C* c) : obj_(c ? &c->gameObject() : nullptr) {}  // NOLINT: made from any live component
  C* get() const { return obj_ ? obj_->template getComponent<C>() : nullptr; }
  C* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  ObjectRef obj_;
};

}  // namespace engine
