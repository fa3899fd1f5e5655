#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/app.h"
#include "platform/engine/handle.h"

// Finding screen objects and setting what they show. Every setter takes a raw object or a
// checked handle, does nothing when the object (or the part it sets) is missing, and writes
// only a changed value, so a per-frame call costs no display update.
namespace kit {

// The first object named `name`, shown or hidden, surviving objects first. The engine's own
// lookup sees shown objects only; a few controls start hidden.
engine::GameObject* findInScene(const engine::App& app, std::string_view name);

// A lookup by name that stays valid while the object found keeps its name and stays shown,
// so a per-frame search does not walk the scene every frame.
class NamedRef {
 public:
  explicit NamedRef(std::string_view name) : name_(name) {}
  engine::GameObject* get(const engine::App& app) {
    engine::GameObject* o = ref_.get();
    if (!o || !o->activeInHierarchy() || o->name() != name_) {
      o = app.find(name_);
      ref_ = engine::ObjectRef(o);
    }
    return o;
  }

 private:
  std::string_view name_;
  engine::ObjectRef ref_;
};

inline engine::GameObject* childOf(const engine::GameObject* o, std::size_t i) { return o ? o->child(i) : nullptr; }

// The picture of an object's image, or "" when it has none.
inline const std::string& pictureOf(const engine::GameObject* o) {
  static const std::string none;
  return o && o->image() ? o->image()->picture : none;
}

inline void setPicture(engine::GameObject* o, const std::string& picture) {
  if (o && o->image() && o->image()->picture != picture) o->image()->picture = picture;
}

inline void setColour(engine::GameObject* o, engine::Color colour) {
  if (o && o->image()) o->image()->color = colour;
}

inline void setText(engine::GameObject* o, std::string_view text) {
  if (o && o->text() && o->text()->text != text) o->text()->text.assign(text.data(), text.size());
}

inline void setShown(engine::GameObject* o, bool shown) {
  if (o) o->setActive(shown);
}

// Its own flag, whatever its parents' state.
inline bool isOn(const engine::GameObject* o) { return o && o->activeSelf(); }
// Shown on the screen: its own flag and every parent's.
inline bool isShown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

inline void setInteractable(engine::GameObject* o, bool interactable) {
  if (o && o->button()) o->button()->interactable = interactable;
}

// Sets an animator trigger.
inline void fire(engine::GameObject* o, const std::string& trigger) {
  if (o && o->animator()) o->animator()->setTrigger(trigger);
}

// The same through a checked handle.
inline engine::GameObject* childOf(const engine::ObjectRef& o, std::size_t i) { return childOf(o.get(), i); }
inline const std::string& pictureOf(const engine::ObjectRef& o) { return pictureOf(o.get()); }
inline void setPicture(const engine::ObjectRef& o, const std::string& picture) { setPicture(o.get(), picture); }
inline void setColour(const engine::ObjectRef& o, engine::Color colour) { setColour(o.get(), colour); }
inline void setText(const engine::ObjectRef& o, std::string_view text) { setText(o.get(), text); }
inline void setShown(const engine::ObjectRef& o, bool shown) { setShown(o.get(), shown); }
inline bool isOn(const engine::ObjectRef& o) { return isOn(o.get()); }
inline bool isShown(const engine::ObjectRef& o) { return isShown(o.get()); }
inline void setInteractable(const engine::ObjectRef& o, bool interactable) { setInteractable(o.get(), interactable); }
inline void fire(const engine::ObjectRef& o, const std::string& trigger) { fire(o.get(), trigger); }

}  // namespace kit
