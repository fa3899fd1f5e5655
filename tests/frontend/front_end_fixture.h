#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/http_hookup.h"
#include "platform/device/fake_device.h"
#include "platform/engine/app.h"
#include "platform/engine/recording_audio_sink.h"
#include "platform/http/fake_http_client.h"
#include "platform/notify/notification_record.h"
#include "platform/prefs/memory_prefs.h"
#include "profile/profile.h"
#include "scenes/frontend/front_end_scenes.h"
#include "services/ads/house_ads.h"
#include "services/sound_manager.h"

namespace fetest {

inline constexpr float kStep = 1.0f / 60;

// Stands in for the tables: a scene that only says which one it is.
inline void buildStubTable(engine::App& app) {
  services::buildSoundObjects(app);
  app.create("StubTable");
}

// One phone with the front end's scenes, an in-memory profile, a fake device and HTTP client,
// the house ads, a notification record and a recording audio sink; stub tables at "1AI" and
// at build position 4.
class FrontEnd : public ::testing::Test {
 protected:
  platform::MemoryPrefs prefs;
  platform::FakeDevice device;
  platform::FakeHttpClient http;
  platform::NotificationRecord notes{[this] { return device.now(); }};
  engine::RecordingAudioSink audio;
  std::vector<std::string> logs;
  engine::App app{7};
  std::unique_ptr<services::HouseAds> ads;  // after the App: it goes first
  profile::Profile profile{prefs};

  FrontEnd() {
    app.setAudioSink(&audio);
    app.setLogSink([this](std::string_view l) { logs.emplace_back(l); });
    app.provide<platform::PrefsStore>(&prefs);
    app.provide<platform::DeviceServices>(&device);
    app.provide<platform::NotificationService>(&notes);
    frontend::connectHttpClient(app, http);
    ads = std::make_unique<services::HouseAds>(app);
    app.provide<platform::AdsService>(ads.get());
    app.scenes().add("1AI", -1, buildStubTable);
    app.scenes().add("OnlineTable", 4, buildStubTable);
    scenes::registerFrontEndScenes(app);
  }

  void frame(int n = 1, float dt = kStep) {
    for (int i = 0; i < n; ++i) app.frame(dt);
  }
  void run(double seconds, float dt = kStep) { frame(static_cast<int>(seconds / dt + 0.5), dt); }

  // Loads a scene: the frame that builds it, then the frame in which it starts.
  void open(std::string_view scene) {
    app.loadScene(scene);
    frame(2);
  }
  const std::string& scene() const { return app.activeScene().name; }

  // An object by name, shown or hidden, anywhere; "A/B/C" names a path below the first A.
  engine::GameObject* obj(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    engine::GameObject* found = nullptr;
    for (const auto* roots : {&app.survivingRoots(), &app.sceneRoots()})
      for (engine::GameObject* r : *roots)
        if (!found) found = search(r, head);
    if (!found || slash == std::string_view::npos) return found;
    return found->findChild(path.substr(slash + 1));
  }
  engine::GameObject& must(std::string_view path) const {
    engine::GameObject* o = obj(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  bool shown(std::string_view path) const {
    engine::GameObject* o = obj(path);
    return o && o->activeInHierarchy();
  }
  std::string text(std::string_view path) const {
    engine::GameObject* o = obj(path);
    return o && o->text() ? o->text()->text : std::string("<no text>");
  }
  std::string picture(std::string_view path) const {
    engine::GameObject* o = obj(path);
    return o && o->image() ? o->image()->picture : std::string("<no image>");
  }
  // A player's press: only a shown control that accepts presses; it acts in the next frame.
  ::testing::AssertionResult press(std::string_view path) {
    engine::GameObject* o = obj(path);
    if (!o) return ::testing::AssertionFailure() << "no control " << path;
    if (!o->activeInHierarchy()) return ::testing::AssertionFailure() << path << " is not shown";
    if (!o->button() || !o->button()->interactable)
      return ::testing::AssertionFailure() << path << " does not accept presses";
    app.pressButton(o->id());
    frame();
    return ::testing::AssertionSuccess();
  }
  // What a finger on the centre of `path` touches: the front-most shown node there that takes
  // taps (a button, a text field, a picture that does not let taps through), as the page's
  // hit test finds it. Null when nothing there takes taps.
  engine::GameObject* touchedAtCentreOf(std::string_view path) {
    const engine::DisplayList& list = app.buildDisplayList();
    const engine::DisplayNode* target = nullptr;
    for (const engine::DisplayNode* n : list.nodes)
      if (n->id == must(path).id()) target = n;
    if (!target) return nullptr;
    const engine::Vec2 at = target->matrix.apply({target->width / 2, target->height / 2});
    const engine::DisplayNode* top = nullptr;
    for (const engine::DisplayNode* n : list.nodes) {
      const bool takesTaps = (n->kinds & (engine::kNodeButton | engine::kNodeInput)) ||
                             ((n->kinds & engine::kNodeImage) && !(n->kinds & engine::kNodePassThrough));
      if (!takesTaps || !contains(*n, at)) continue;
      if (!top || n->order > top->order) top = n;
    }
    return top ? app.objectById(top->id) : nullptr;
  }
  // A control a player can reach: shown, accepting presses, and what a tap on its centre
  // touches is the control itself or a picture inside it.
  ::testing::AssertionResult reachable(std::string_view path) {
    engine::GameObject* o = obj(path);
    if (!o || !o->activeInHierarchy()) return ::testing::AssertionFailure() << path << " is not shown";
    if (!o->button() || !o->button()->interactable) return ::testing::AssertionFailure() << path << " does not accept presses";
    engine::GameObject* hit = touchedAtCentreOf(path);
    for (engine::GameObject* up = hit; up; up = up->parent())
      if (up == o) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " is covered by " << (hit ? hit->name() : std::string("nothing"));
  }
  // A player's tap: the control must be reachable, not only shown.
  ::testing::AssertionResult tapOn(std::string_view path) {
    if (auto r = reachable(path); !r) return r;
    return press(path);
  }
  void type(std::string_view path, std::string text) {
    app.typeText(must(path).id(), std::move(text));
    frame();
  }
  // The surviving sound component. (Not SoundManager::Instance: for a frame after each scene
  // load it is empty, see the engine note in the report.)
  services::SoundManager& sound() {
    for (engine::GameObject* r : app.survivingRoots())
      if (auto* s = r->getComponent<services::SoundManager>()) return *s;
    throw std::runtime_error("no surviving sound component");
  }
  template <class T>
  T& component() {
    T* c = app.findComponent<T>();
    if (!c) throw std::runtime_error("no such component");
    return *c;
  }
  std::vector<std::string> oneShots() const {
    std::vector<std::string> out;
    for (const auto& e : audio.named("oneShot")) out.push_back(e.clip);
    return out;
  }
  int count(const std::vector<std::string>& lines, std::string_view prefix) const {
    int n = 0;
    for (const std::string& l : lines)
      if (l.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
  }

 private:
  static bool contains(const engine::DisplayNode& n, engine::Vec2 p) {
    // Inverts the node's affine map (no shear on these screens, but any would do).
    const engine::Affine& m = n.matrix;
    const float det = m.a * m.d - m.b * m.c;
    if (det == 0) return false;
    const float x = p.x - m.e, y = p.y - m.f;
    const float u = (m.d * x - m.c * y) / det, v = (-m.b * x + m.a * y) / det;
    return u >= 0 && v >= 0 && u <= n.width && v <= n.height;
  }
  static engine::GameObject* search(engine::GameObject* o, std::string_view name) {
    if (o->name() == name) return o;
    for (engine::GameObject* c : o->children())
      if (engine::GameObject* f = search(c, name)) return f;
    return nullptr;
  }
};

}  // namespace fetest
