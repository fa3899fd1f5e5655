#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/audio.h"
#include "platform/engine/clock.h"
#include "platform/engine/display_list.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_list.h"
#include "platform/engine/sequence.h"

namespace engine {

template <class T>
const void* typeKey() {
  static const char key = 0;
  return &key;
}

// A scene load running in the background: its progress goes from 0 to 1 over a few frames,
// and the new scene replaces the old one at the end of the frame in which it reaches 1.
struct SceneLoad {
  float progress = 0;
  bool isDone = false;
};

struct ActiveScene {
  std::string name;
  int buildIndex = -1;
};

// One phone: its clock, random source, scenes and objects, services and shared instances.
// Nothing is process-wide, so one test can run several Apps side by side.
//
// A frame, in this order: platform events and frame-start hooks (network messages) →
// pending start steps → scene-started hooks (only in the first frame of a newly loaded
// scene) → per-frame steps in creation order → due timed sequences → animators and audio →
// deferred destroys, then a requested scene load → frame-end hooks.
class App {
 public:
  explicit App(std::uint32_t seed = 5489u);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // ---- frames and time
  void frame(float dt);
  const GameClock& clock() const { return clock_; }
  float deltaTime() const { return clock_.deltaTime; }
  float unscaledDeltaTime() const { return clock_.unscaledDeltaTime; }
  double time() const { return clock_.time; }
  float timeScale() const { return clock_.timeScale; }
  void setTimeScale(float s) { clock_.timeScale = s < 0 ? 0 : s; }
  std::uint64_t frameCount() const { return clock_.frame; }

  // ---- objects
  // A new shown object under `parent`, or a root of the loaded scene.
  GameObject& create(std::string name, GameObject* parent = nullptr);
  void destroy(GameObject* obj);
  // Keeps the object's root alive across scene loads.
  void keepAcrossScenes(GameObject* obj);
  GameObject* objectById(std::uint32_t id) const;
  GameObject* resolve(std::uint32_t slot, std::uint32_t generation) const;
  std::uint32_t slotGeneration(std::uint32_t slot) const;

  // ---- lookups: shown objects only; the surviving ones first, so a scene's own copy of a
  // surviving object (about to remove itself) is never the one found
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent() const {
    for (Component* c : components_)
      if (c && c->owner_->shown_)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && c->owner_->shown_)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  const std::vector<GameObject*>& sceneRoots() const { return sceneRoots_; }
  const std::vector<GameObject*>& survivingRoots() const { return persistentRoots_; }

  // ---- scenes
  SceneList& scenes() { return scenes_; }
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
  std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
  const ActiveScene& activeScene() const { return active_; }
  // How many scene loads have been applied so far (each load counts, also of the same scene).
  std::uint64_t scenesLoaded() const { return scenesLoaded_; }
  bool building() const { return building_; }
  static constexpr int kAsyncLoadFrames = 3;

  // ---- shared instances and services, by type
  template <class T>
  void publish(T* instance) {
    setShared(instances_, typeKey<T>(), instance, instance);
  }
  template <class T>
  T* instance() const {
    return static_cast<T*>(getShared(instances_, typeKey<T>()));
  }
  template <class T>
  void provide(T* service) {
    setShared(services_, typeKey<T>(), service, nullptr);
  }
  template <class T>
  T* service() const {
    return static_cast<T*>(getShared(services_, typeKey<T>()));
  }

  // ---- platform
  Random& random() { return random_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  bool keepAwake() const { return keepAwake_; }
  void setKeepAwake(bool on) { keepAwake_ = on; }
  // What arrives from the network now may wait for the next frame that is due anyway: a page at
  // rest need not wake for it.
  bool networkNewsCanWait() const { return networkNewsCanWait_; }
  void setNetworkNewsCanWait(bool on) { networkNewsCanWait_ = on; }
  void setAudioSink(AudioSink* sink) { audioSink_ = sink ? sink : &nullSink_; }
  AudioSink& audioSink() { return *audioSink_; }
  void log(std::string_view line);
  void setLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }
  // Runs `event` at the start of the next frame, before any step.
  void post(std::function<void()> event) { events_.push_back(std::move(event)); }
  // A press from the player: reaches the button's handlers next frame if it is shown and
  // accepts presses then.
  void pressButton(std::uint32_t objectId);
  void typeText(std::uint32_t objectId, std::string text);
  // The player confirmed the text field `objectId` (Enter); reaches it in the next frame.
  void submitInput(std::uint32_t objectId);
  // SceneStarted runs once per scene load, in the first frame of the new scene, right after
  // its start steps and before its first per-frame steps.
  enum class Phase { FrameStart, SceneStarted, FrameEnd };
  int addFrameHook(Phase phase, std::function<void()> hook);
  void removeFrameHook(int id);

  // ---- rendering
  const DisplayList& buildDisplayList();

  // ---- rest: what lets a screen skip frames while nothing moves
  // A per-frame step that counts time by itself says when it next has something to do: in
  // game seconds, or on the unscaled clock. Holds for the frame in which it is said.
  void dueIn(double seconds, bool unscaled = false);
  // Unscaled seconds until this App next has something to do by itself, if nothing comes from
  // outside (input, network, the page): 0 when its next frame has work (a tween moving, a
  // sequence waiting for a condition, a scene loading, an event posted), infinity when
  // nothing is due at all. Looping animations the renderer plays count as nothing due.
  double secondsUntilDue() const;

  Scheduler& scheduler() { return scheduler_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class ObjectRef;
  struct Shared {
    const void* key;
    void* ptr;
    const Component* owner;
  };
  struct Slot {
    std::unique_ptr<GameObject> obj;
    std::uint32_t generation = 1;
  };
  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  static void setShared(std::vector<Shared>& v, const void* key, void* ptr, const Component* owner);
  static void* getShared(const std::vector<Shared>& v, const void* key);

  void registerComponent(Component* c, bool steps);
  void componentShown(Component* c);
  void runStarts();
  void runUpdates();
  void applyDestroys();
  void destroyNow(GameObject* obj);
  void applySceneLoad();
  void unloadScene();
  void compactComponents();
  void requestLoad(const SceneInfo* info, std::string_view what, bool async);
  void runHooks(Phase phase);
  // A leaf's looping fade or scale, which the renderer plays on its own clock.
  bool rendererLoops(const GameObject& o) const;
  void emitNodes(GameObject* obj, const Affine& parent, float parentW, float parentH,
                 float parentAlpha, bool underButton, std::uint32_t& order);

  GameClock clock_;
  Scheduler scheduler_{clock_};
  Random random_;
  Input input_;
  Screen screen_;
  bool keepAwake_ = false;
  bool networkNewsCanWait_ = false;
  NullAudioSink nullSink_;
  AudioSink* audioSink_ = &nullSink_;
  std::function<void(std::string_view)> logSink_;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<std::uint32_t, std::uint32_t> slotById_;
  std::uint32_t nextId_ = 1;
  std::vector<GameObject*> sceneRoots_;
  std::vector<GameObject*> persistentRoots_;
  std::vector<Component*> components_;   // creation order; null once destroyed
  std::vector<Component*> updaters_;     // the per-frame order
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingShown_; // components created while a scene builds
  std::vector<ObjectRef> pendingDestroy_;
  std::vector<GameObject*> animated_;
  std::vector<GameObject*> audible_;
  bool needsCompact_ = false;
  bool building_ = false;

  std::vector<Shared> instances_;
  std::vector<Shared> services_;
  std::vector<std::function<void()>> events_;
  std::vector<std::function<void()>> deliveringEvents_;
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;

  SceneList scenes_;
  ActiveScene active_;
  std::uint64_t scenesLoaded_ = 0;
  bool sceneStarting_ = false;  // a scene was built; its first frame runs the SceneStarted hooks
  // Copies, so the scene list may grow between a request and the end of the frame.
  std::optional<SceneInfo> pendingScene_;
  std::shared_ptr<SceneLoad> pendingAsync_;
  std::optional<SceneInfo> asyncScene_;
  int asyncFrames_ = 0;

  DisplayList display_;
  std::uint64_t displayEpoch_ = 0;
  AnimLoop loopScratch_;
  double dueScaled_ = 0;
  double dueUnscaled_ = 0;
};

}  // namespace engine
