#pragma once
#include <string_view>

#include "platform/engine/app.h"
#include "platform/prefs/prefs_store.h"
#include "profile/profile.h"
#include "services/sound_manager.h"

namespace table {

// The first object named `name`, shown or hidden, surviving objects first. The engine's own
// lookup sees shown objects only; the table finds a few controls that start hidden.
engine::GameObject* findInScene(const engine::App& app, std::string_view name);

// The profile store the App provides. The table scenes are built only when there is one.
inline profile::Profile profileOf(const engine::App& app) {
  return profile::Profile(*app.service<platform::PrefsStore>());
}

// The living sound component: the published one, else the first in the scene.
inline services::SoundManager* soundOf(engine::App& app) {
  if (auto* sm = services::SoundManager::Instance(app)) return sm;
  return app.findComponent<services::SoundManager>();
}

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

// The picture of an object's image, or "" when it has none.
inline const std::string& pictureOf(const engine::GameObject* o) {
  static const std::string none;
  return o && o->image() ? o->image()->picture : none;
}

inline void setPicture(engine::GameObject* o, const std::string& picture) {
  if (o && o->image() && o->image()->picture != picture) o->image()->picture = picture;
}

inline void setText(engine::GameObject* o, std::string_view text) {
  if (o && o->text() && o->text()->text != text) o->text()->text.assign(text.data(), text.size());
}

inline void show(engine::GameObject* o, bool shown) {
  if (o) o->setActive(shown);
}

inline void fire(engine::GameObject* o, const std::string& trigger) {
  if (o && o->animator()) o->animator()->setTrigger(trigger);
}

}  // namespace table
