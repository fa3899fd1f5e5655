#pragma once
#include <functional>
#include <type_traits>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace kit {

// A button handler that reaches component C on `host` when pressed, through a checked handle:
// a press after the host is gone does nothing, and no handler holds a pointer to a component.
// A capture-free `f` is not stored: the handler then stays small enough for std::function to
// keep in place, so pressing it (a seat's automatic press too) allocates nothing.
template <class C, class F>
std::function<void()> on(engine::GameObject& host, F f) {
  engine::ObjectRef ref(&host);
  if constexpr (std::is_empty_v<F> && std::is_default_constructible_v<F>) {
    return [ref] {
      if (ref)
        if (C* c = ref->getComponent<C>()) F{}(*c);
    };
  } else {
    return [ref, f] {
      if (ref)
        if (C* c = ref->getComponent<C>()) f(*c);
    };
  }
}

// The same for a member function of C taking nothing.
template <class C>
std::function<void()> on(engine::GameObject& host, void (C::*op)()) {
  return on<C>(host, [op](C& c) { (c.*op)(); });
}

// A handler that shows or hides `obj`.
inline std::function<void()> showing(engine::GameObject& obj, bool shown) {
  engine::ObjectRef ref(&obj);
  return [ref, shown] {
    if (ref) ref->setActive(shown);
  };
}

}  // namespace kit
