#pragma once
#include <cstdint>

namespace engine {

class App;
class GameObject;

// A checked reference to a screen object: it reads as null once the object is destroyed,
// so a component may keep one across frames.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* obj);  // NOLINT: a handle is made from any live object
  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.app_ == b.app_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 private:
  App* app_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
