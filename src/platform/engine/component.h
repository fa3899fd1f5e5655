#pragma once
#include <string_view>

#include "platform/engine/sequence.h"

namespace engine {

class App;
class GameObject;

// Behaviour attached to a screen object. The App calls `start()` once before the component's
// first per-frame step, `update()` once a frame while its object is shown (only components
// that override it are iterated), `onShown()` each time its object becomes shown (also when
// the object is created shown) and `onHidden()` when it stops being shown. Hiding or
// destroying the object ends the sequences its components started.
class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  App& app() const;

  virtual void start() {}
  virtual void update() {}
  virtual void onShown() {}
  virtual void onHidden() {}
  virtual void onDestroy() {}

  // Runs `s` at once up to its first wait; later steps resume between frames. Does nothing
  // when the object is hidden.
  void startSequence(Sequence s);
  // The same, for a sequence whose steps show nothing new unless something else changed the
  // screen first (a refresh of what is already shown): its waits keep to the game clock as
  // any, but give a resting screen no reason to wake.
  void startQuietSequence(Sequence s);
  void stopAllSequences();
  int runningSequences() const;

 protected:
  Component() = default;

 private:
  friend class App;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
