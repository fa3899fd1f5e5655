/*
 * Owns the game's objects and drives them frame by frame. Objects live in reusable slots and are
 * reached by generation-checked references or by id. frame() delivers queued platform events,
 * starts and updates components, resumes sequences, advances animators and audio, and leaves
 * destruction and scene changes to the end, so that the steps before them work on a stable set of
 * objects. buildDisplayList() then walks the shown objects and reports what differs from the last
 * build, while secondsUntilDue() tells how long the next frame can wait.
 */
#include "platform/engine/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

// ---- ObjectRef

ObjectRef::ObjectRef(GameObject* obj) {
  if (!obj) return;
  app_ = &obj->app();
  index_ = obj->slot_;
  // The generation tells this occupant of the slot from later ones: a reference taken at
  // generation 3 finds nothing once destroyNow() has raised the slot to 4.
  generation_ = app_->slotGeneration(index_);
}

GameObject* ObjectRef::get() const { return app_ ? app_->resolve(index_, generation_) : nullptr; }

// ---- App

App::App(std::uint32_t seed) : random_(seed) {}

// Teardown doesn't go through destroyNow(), so its hiding and onDestroy steps are not run from
// here.
App::~App() {
  // Sequences first: their locals may refer to objects.
  for (Component* c : components_)
    if (c) scheduler_.endOwnedBy(c);
  instances_.clear();
  for (Slot& s : slots_) s.obj.reset();
}

void App::log(std::string_view line) {
  if (logSink_) {
    logSink_(line);
  } else {
    // The line is written by length because a string_view need not end in a zero byte.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

GameObject& App::create(std::string name, GameObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    // The slot freed last is used first. Its generation was raised when it was freed, so old
    // references don't reach the new object.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Ids count up and are not handed back when an object goes, unlike slots, so an id held outside
  // doesn't come to mean another object.
  const std::uint32_t id = nextId_++;
  slots_[index].obj.reset(new GameObject(*this, id, std::move(name)));
  GameObject* obj = slots_[index].obj.get();
  obj->slot_ = index;
  slotById_[id] = index;
  if (parent) {
    obj->parent_ = parent;
    // A child takes over its parent's persistence and visibility; an object without a parent
    // starts as a shown root of the scene.
    obj->persistent_ = parent->persistent_;
    parent->children_.push_back(obj);
    obj->shown_ = parent->shown_;
  } else {
    sceneRoots_.push_back(obj);
    obj->shown_ = true;
  }
  return *obj;
}

std::uint32_t App::slotGeneration(std::uint32_t slot) const {
  return slot < slots_.size() ? slots_[slot].generation : 0;
}

GameObject* App::resolve(std::uint32_t slot, std::uint32_t generation) const {
  // An outdated generation and a slot out of range both read as "gone".
  if (slot >= slots_.size() || slots_[slot].generation != generation) return nullptr;
  return slots_[slot].obj.get();
}

GameObject* App::objectById(std::uint32_t id) const {
  auto it = slotById_.find(id);
  return it == slotById_.end() ? nullptr : slots_[it->second].obj.get();
}

// Only marks and queues: the object stays usable until applyDestroys() runs near the end of the
// frame. The flag keeps it from being queued twice.
void App::destroy(GameObject* obj) {
  if (!obj || obj->destroyPending_) return;
  obj->destroyPending_ = true;
  // Queued as a reference, since the object may go earlier along with its parent.
  pendingDestroy_.push_back(ObjectRef(obj));
}

void App::keepAcrossScenes(GameObject* obj) {
  if (!obj) return;
  // Persistence belongs to whole trees: the root moves to the list that unloadScene() leaves
  // alone, and all its descendants are marked with it.
  GameObject* root = obj->root();
  if (root->persistent_) return;
  sceneRoots_.erase(std::remove(sceneRoots_.begin(), sceneRoots_.end(), root), sceneRoots_.end());
  persistentRoots_.push_back(root);
  struct Mark {
    static void run(GameObject* o) {
      o->persistent_ = true;
      for (GameObject* c : o->children_) run(c);
    }
  };
  Mark::run(root);
}

// ---- lookups

namespace {
// Depth first, an object before its children; an inactive object hides its whole branch from the
// search.
template <class Pred>
GameObject* findIn(const std::vector<GameObject*>& roots, const Pred& pred) {
  for (GameObject* r : roots) {
    if (!r->activeInHierarchy()) continue;
    if (pred(r)) return r;
    if (GameObject* f = findIn(r->children(), pred)) return f;
  }
  return nullptr;
}
template <class Pred>
void collectIn(const std::vector<GameObject*>& roots, const Pred& pred, std::vector<GameObject*>& out) {
  for (GameObject* r : roots) {
    if (!r->activeInHierarchy()) continue;
    if (pred(r)) out.push_back(r);
    collectIn(r->children(), pred, out);
  }
}
}  // namespace

GameObject* App::find(std::string_view name) const {
  auto pred = [&](GameObject* o) { return o->name() == name; };
  // Persistent objects are searched first, so a kept object wins over one of the same name in the
  // scene.
  if (GameObject* o = findIn(persistentRoots_, pred)) return o;
  return findIn(sceneRoots_, pred);
}

GameObject* App::findWithTag(std::string_view tag) const {
  auto pred = [&](GameObject* o) { return o->tag() == tag; };
  if (GameObject* o = findIn(persistentRoots_, pred)) return o;
  return findIn(sceneRoots_, pred);
}

std::vector<GameObject*> App::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto pred = [&](GameObject* o) { return o->tag() == tag; };
  collectIn(persistentRoots_, pred, out);
  collectIn(sceneRoots_, pred, out);
  return out;
}

// ---- shared instances and services

void App::setShared(std::vector<Shared>& v, const void* key, void* ptr, const Component* owner) {
  // One entry per key: a later registration replaces both pointer and owner. The owner lets
  // destroyNow() drop the entry along with the component.
  for (Shared& s : v) {
    if (s.key == key) {
      s.ptr = ptr;
      s.owner = owner;
      return;
    }
  }
  v.push_back({key, ptr, owner});
}

void* App::getShared(const std::vector<Shared>& v, const void* key) {
  for (const Shared& s : v)
    if (s.key == key) return s.ptr;
  return nullptr;
}

// ---- components

void App::registerComponent(Component* c, bool steps) {
  components_.push_back(c);
  if (steps) updaters_.push_back(c);
  pendingStart_.push_back(c);
  // While a scene is being built nothing is announced here; applySceneLoad() announces the
  // finished tree.
  if (!building_ && c->owner_->shown_) c->onShown();
}

void App::componentShown(Component* c) {
  if (!building_) c->onShown();
}

// Goes through the list by index, reading its size anew each time, and slides the components still
// waiting to the front: with A and C hidden and B shown, [A, B, C] starts B and leaves [A, C].
void App::runStarts() {
  // A start step may create components; those start in this pass too.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->destroyed_) continue;
    if (!c->owner_->shown_) {  // starts once its object is first shown
      pendingStart_[kept++] = c;
      continue;
    }
    // Set before the call, so the component already counts as started while its start step runs.
    c->started_ = true;
    c->start();
  }
  pendingStart_.resize(std::min(kept, pendingStart_.size()));
}

void App::runUpdates() {
  const std::size_t n = updaters_.size();  // components added now step from the next frame
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    // Entries can be null because destroyNow() blanks them. A component shown after this frame's
    // start pass isn't started yet and waits.
    if (c && c->started_ && !c->destroyed_ && c->owner_->shown_) c->update();
  }
}

void App::compactComponents() {
  // destroyNow() writes nulls instead of erasing, so that lists walked by index don't shift; the
  // gaps are closed here, after the destroying is done.
  if (!needsCompact_) return;
  needsCompact_ = false;
  auto gone = [](Component* c) { return c == nullptr; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
  updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), gone), updaters_.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone),
                      pendingStart_.end());
}

// ---- destruction

void App::destroyNow(GameObject* obj) {
  // Children first, from the last, so each detaches from a live parent.
  while (!obj->children_.empty()) destroyNow(obj->children_.back());
  // Hiding comes before onDestroy, and an object that is already hidden isn't told again.
  if (obj->shown_) {
    obj->shown_ = false;
    obj->becameHidden();
  }
  for (auto& c : obj->components_) {
    if (c->destroyed_) continue;
    // onDestroy runs while the component is still registered; only then is it marked, its
    // sequences ended and its entries dropped.
    c->onDestroy();
    c->destroyed_ = true;
    scheduler_.endOwnedBy(c.get());
    // Without this a shared instance would still point at the destroyed component.
    for (auto* list : {&instances_}) {
      list->erase(std::remove_if(list->begin(), list->end(),
                                 [&](const Shared& s) { return s.owner == c.get(); }),
                  list->end());
    }
    for (auto* list : {&components_, &updaters_, &pendingStart_})
      std::replace(list->begin(), list->end(), c.get(), static_cast<Component*>(nullptr));
  }
  needsCompact_ = true;
  // The frame loops follow raw pointers in animated_ and audible_, so the object has to leave both
  // before it is freed.
  if (obj->animator_) animated_.erase(std::remove(animated_.begin(), animated_.end(), obj), animated_.end());
  if (obj->audio_) {
    audible_.erase(std::remove(audible_.begin(), audible_.end(), obj), audible_.end());
    obj->audio_->onObjectDestroyed();
  }
  obj->detachFromParent();
  // Copied first, because the object can't be read after the reset below.
  const std::uint32_t slot = obj->slot_;
  slotById_.erase(obj->id_);
  // Raised before the object is freed, so references to it already resolve to null while it is
  // torn down.
  ++slots_[slot].generation;
  slots_[slot].obj.reset();
  freeSlots_.push_back(slot);
}

void App::applyDestroys() {
  // Destroying may queue more (onDestroy can destroy others): loop until none is left.
  while (!pendingDestroy_.empty()) {
    std::vector<ObjectRef> batch;
    // The batch is taken out so that objects queued during destruction go into a fresh list. A
    // reference whose object went with its parent resolves to null and is skipped.
    batch.swap(pendingDestroy_);
    for (ObjectRef& r : batch)
      if (GameObject* o = r.get()) destroyNow(o);
  }
  compactComponents();
}

// ---- scenes

void App::requestLoad(const SceneInfo* info, std::string_view what, bool async) {
  // An unknown scene is logged and leaves a load that is already waiting in place.
  if (!info) {
    std::string line = "Scene '";
    line.append(what);
    line += "' couldn't be loaded: it is not in the scene list";
    log(line);
    return;
  }
  if (async) return;
  // Only recorded here; applySceneLoad() acts on it at the end of the frame. A waiting
  // asynchronous load is given up, and its handle doesn't become done.
  pendingScene_ = *info;
  pendingAsync_.reset();
  asyncScene_.reset();
}

void App::loadScene(std::string_view name) { requestLoad(scenes_.find(name), name, false); }

void App::loadScene(int buildIndex) {
  requestLoad(scenes_.find(buildIndex), std::to_string(buildIndex), false);
}

std::shared_ptr<SceneLoad> App::loadSceneAsync(std::string_view name) {
  auto load = std::make_shared<SceneLoad>();
  const SceneInfo* info = scenes_.find(name);
  requestLoad(info, name, true);
  // The last request wins: this replaces a waiting direct load and counts the frames afresh. For
  // an unknown scene the caller still gets a handle, one that doesn't progress.
  if (info) {
    pendingAsync_ = load;
    asyncFrames_ = 0;
    pendingScene_.reset();
    asyncScene_ = *info;
  }
  return load;
}

std::shared_ptr<SceneLoad> App::loadSceneAsync(int buildIndex) {
  const SceneInfo* info = scenes_.find(buildIndex);
  if (!info) {
    requestLoad(nullptr, std::to_string(buildIndex), true);
    return std::make_shared<SceneLoad>();
  }
  return loadSceneAsync(std::string_view(info->name));
}

void App::unloadScene() {
  while (!sceneRoots_.empty()) destroyNow(sceneRoots_.back());
  pendingDestroy_.clear();
  compactComponents();
}

void App::applySceneLoad() {
  std::optional<SceneInfo> info;
  if (pendingScene_) {
    // Swapping empties the request, so a load asked for while the old scene goes or the new one is
    // built waits for the next frame.
    info.swap(pendingScene_);
  } else if (pendingAsync_) {
    ++asyncFrames_;
    // If kAsyncLoadFrames were 4, progress would read 0.25, 0.5, 0.75 and 1, with the scene taken
    // on the fourth frame.
    pendingAsync_->progress = std::min(1.0f, static_cast<float>(asyncFrames_) / kAsyncLoadFrames);
    if (asyncFrames_ >= kAsyncLoadFrames) info.swap(asyncScene_);
  }
  if (!info) return;
  if (pendingAsync_) {
    pendingAsync_->progress = 1;
    pendingAsync_->isDone = true;
    pendingAsync_.reset();
  }
  asyncScene_.reset();
  unloadScene();
  // Set before the build step, so the builder already finds the new scene active.
  active_.name = info->name;
  active_.buildIndex = info->buildIndex;
  ++scenesLoaded_;
  // Build with announcements held back, as a loaded scene arrives whole: the builder fills
  // the components' fields, then every shown object is announced.
  building_ = true;
  if (info->build) info->build(*this);
  building_ = false;
  // The next frame runs the SceneStarted hooks, after the new components' start steps.
  sceneStarting_ = true;
  struct Announce {
    static void run(GameObject* o) {
      if (!o->shown_) return;
      o->becameShown();
      for (std::size_t i = 0; i < o->children_.size(); ++i) run(o->children_[i]);
    }
  };
  // Walked by index because announcing an object may create more. Persistent objects aren't
  // announced again.
  for (std::size_t i = 0; i < sceneRoots_.size(); ++i) Announce::run(sceneRoots_[i]);
}

// ---- platform events

void App::pressButton(std::uint32_t objectId) {
  // The button is looked up by id when the event is delivered: by then it may be gone, hidden or
  // disabled, and the press is dropped.
  post([this, objectId] {
    GameObject* o = objectById(objectId);
    if (o && o->activeInHierarchy() && o->button() && o->button()->interactable) o->button()->click();
  });
}

void App::typeText(std::uint32_t objectId, std::string text) {
  post([this, objectId, text = std::move(text)] {
    GameObject* o = objectById(objectId);
    if (o && o->activeInHierarchy() && o->inputField() && o->inputField()->interactable)
      o->inputField()->type(text);
  });
}

void App::submitInput(std::uint32_t objectId) {
  post([this, objectId] {
    GameObject* o = objectById(objectId);
    // A field without a submit handler is passed over, as there is nothing to call.
    if (o && o->activeInHierarchy() && o->inputField() && o->inputField()->interactable && o->inputField()->onSubmit)
      o->inputField()->onSubmit();
  });
}

int App::addFrameHook(Phase phase, std::function<void()> hook) {
  hooks_.push_back({nextHookId_, phase, std::move(hook)});
  return nextHookId_++;
}

void App::removeFrameHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
               hooks_.end());
}

void App::runHooks(Phase phase) {
  for (std::size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase) hooks_[i].fn();
}

// ---- the frame

void App::frame(float dt) {
  // A negative step counts as zero, so the clock doesn't run backwards.
  if (dt < 0) dt = 0;
  clock_.advance(dt);
  // Wishes made through dueIn() last one frame; whoever still needs a wake-up asks again during
  // this one.
  dueScaled_ = dueUnscaled_ = std::numeric_limits<double>::infinity();
  input_.beginFrame();

  runHooks(Phase::FrameStart);
  // The loop gets a list of its own, so events added to events_ while it runs wait for the next
  // frame.
  deliveringEvents_.swap(events_);
  for (auto& e : deliveringEvents_) e();
  deliveringEvents_.clear();

  runStarts();
  // Runs after the start steps, so the hooks meet components that have started. The flag is
  // cleared first, which makes this once per scene.
  if (sceneStarting_) {
    sceneStarting_ = false;
    runHooks(Phase::SceneStarted);
  }
  runUpdates();
  scheduler_.resumeDue();

  for (std::size_t i = 0; i < animated_.size(); ++i) {
    Animator& a = *animated_[i]->animator_;
    // Animators of hidden objects stand still. Audio below runs on real time, whether its object
    // is shown or not.
    if (animated_[i]->shown_) a.advance(a.unscaledTime ? clock_.unscaledDeltaTime : clock_.deltaTime);
  }
  for (std::size_t i = 0; i < audible_.size(); ++i) audible_[i]->audio_->advance(clock_.unscaledDeltaTime);

  // Queued destroys come before the scene change, and both come after everything that may still
  // use the objects in this frame.
  applyDestroys();
  applySceneLoad();
  runHooks(Phase::FrameEnd);
}

// ---- rest

bool App::rendererLoops(const GameObject& o) const {
  // Only objects without children qualify, since children take their matrix and alpha from the
  // pose computed here. An animator on game time also needs a running clock.
  if (!o.animator_ || !o.children_.empty() || !(o.animator_->unscaledTime || clock_.timeScale > 0)) return false;
  const TweenKind k = o.animator_->loopKind();
  return k == TweenKind::Fade || k == TweenKind::Scale;
}

void App::dueIn(double seconds, bool unscaled) {
  // Written this way round so that NaN becomes 0 as well.
  if (!(seconds >= 0)) seconds = 0;
  double& due = unscaled ? dueUnscaled_ : dueScaled_;
  due = std::min(due, seconds);
}

double App::secondsUntilDue() const {
  // Work already waiting needs a frame at once.
  if (!events_.empty() || !pendingDestroy_.empty() || sceneStarting_ || pendingScene_ || pendingAsync_) return 0;
  // Components of hidden objects wait to start until their object shows, which a frame does.
  for (const Component* c : pendingStart_)
    if (c && !c->destroyed_ && c->owner_->shown_) return 0;
  const double forever = std::numeric_limits<double>::infinity();
  // Game seconds come at the time scale; a frozen clock brings none of them.
  const auto unscaled = [&](double gameSeconds) {
    if (gameSeconds <= 0) return 0.0;
    // Turns game time into real time: 3 game seconds at a time scale of 0.5 take 6 real ones.
    return clock_.timeScale > 0 ? gameSeconds / clock_.timeScale : forever;
  };
  double due = std::min(dueUnscaled_, unscaled(dueScaled_));
  due = std::min(due, unscaled(scheduler_.secondsUntilDue()));
  for (const GameObject* o : animated_) {
    // A loop played by the renderer needs no frames from here.
    if (!o->shown_ || due == 0 || rendererLoops(*o)) continue;
    const Animator& a = *o->animator_;
    const double change = a.secondsUntilChange();
    due = std::min(due, a.unscaledTime ? change : unscaled(change));
  }
  for (const GameObject* o : audible_) due = std::min(due, static_cast<double>(o->audio_->secondsUntilEnd()));
  return due;
}

// ---- display list

namespace {
template <class T>
bool assignChanged(T& dst, const T& src) {
  // Copies only on a difference, so the result tells whether the node has to be sent again.
  if (dst == src) return false;
  dst = src;
  return true;
}

// A button's accessible name: its own text, else the first text among its children, else
// the object's name.
const std::string& buttonLabel(const GameObject* o) {
  if (o->text() && !o->text()->text.empty()) return o->text()->text;
  for (const GameObject* c : o->children())
    if (c->activeSelf() && c->text() && !c->text()->text.empty()) return c->text()->text;
  return o->name();
}
}  // namespace

void App::emitNodes(GameObject* obj, const Affine& parent, float parentW, float parentH,
                    float parentAlpha, bool underButton, std::uint32_t& order) {
  // A hidden object takes its whole branch out of the list.
  if (!obj->shown_) return;
  const Transform& t = obj->transform_;
  // A leaf's looping fade or scale goes to the renderer whole, to play on its own clock, while
  // the game clock runs: the node then stays the same from frame to frame.
  const bool looping = rendererLoops(*obj) && obj->animator_->loop(loopScratch_);
  const AnimPose pose = obj->animator_ && !looping ? obj->animator_->pose() : AnimPose{};
  // Anchors are fractions of the parent and the size is added to their span: in a parent 400 wide,
  // anchors 0.25 and 0.75 give 100 to 300, and a size of 20 makes the width 220. With equal
  // anchors the width is the size alone.
  const float x0 = t.anchorMin.x * parentW, x1 = t.anchorMax.x * parentW;
  const float y0 = t.anchorMin.y * parentH, y1 = t.anchorMax.y * parentH;
  const float w = (x1 - x0) + t.size.x;
  const float h = (y1 - y0) + t.size.y;
  const float px = lerp(x0, x1, t.pivot.x) + t.position.x + pose.offset.x;
  const float py = lerp(y0, y1, t.pivot.y) + t.position.y + pose.offset.y;
  // The pivot moves to the origin first, so scale and rotation work around it, and is then put in
  // its place in the parent.
  const Affine local = Affine::translate(-t.pivot.x * w, -t.pivot.y * h)
                           .then(Affine::scale(t.scale.x * pose.scale.x, t.scale.y * pose.scale.y))
                           .then(Affine::rotateDegrees(t.rotation))
                           .then(Affine::translate(px, py));
  const Affine world = local.then(parent);
  const float alpha = parentAlpha * pose.alpha;

  std::uint8_t kinds = 0;
  if (obj->image_ && obj->image_->enabled) kinds |= kNodeImage;
  if (obj->text_) kinds |= kNodeText;
  if (obj->button_) kinds |= kNodeButton;
  if (obj->input_) kinds |= kNodeInput;
  if (obj->video_) kinds |= kNodeVideo;
  // An image inside a button lets taps through to the button; so does one that takes no taps
  // itself.
  if (underButton && !obj->button_ && (kinds & kNodeImage)) kinds |= kNodePassThrough;
  if (!obj->button_ && (kinds & kNodeImage) && !obj->image_->takesTaps) kinds |= kNodePassThrough;
  if (kinds) {
    DisplayNode& n = obj->node_;
    // A node drawn by the last build carries the epoch before this one. If it was last drawn at 7
    // and this is build 9, it was absent in between and counts as changed, even with the same
    // content.
    const bool fresh = obj->displayEpoch_ + 1 != displayEpoch_;  // not drawn by the last build
    bool changed = fresh;
    n.id = obj->id_;
    // `|=` still evaluates its right side when `changed` is already true, so all fields are
    // brought up to date; `||` would skip them.
    changed |= assignChanged(n.order, order);
    changed |= assignChanged(n.kinds, kinds);
    changed |= assignChanged(n.width, w);
    changed |= assignChanged(n.height, h);
    changed |= assignChanged(n.matrix, world);
    changed |= assignChanged(n.alpha, alpha);
    if (obj->image_) changed |= assignChanged(n.image, *obj->image_);
    if (obj->text_) changed |= assignChanged(n.text, *obj->text_);
    if (obj->button_) {
      changed |= assignChanged(n.interactable, obj->button_->interactable);
      changed |= assignChanged(n.label, buttonLabel(obj));
    }
    if (obj->input_) {
      changed |= assignChanged(n.inputText, obj->input_->text);
      changed |= assignChanged(n.placeholder, obj->input_->placeholder);
      changed |= assignChanged(n.characterLimit, obj->input_->characterLimit);
      changed |= assignChanged(n.numeric, obj->input_->numeric);
      changed |= assignChanged(n.interactable, obj->input_->interactable);
    }
    if (obj->video_) {
      changed |= assignChanged(n.videoClip, obj->video_->clip);
      changed |= assignChanged(n.videoPlaying, obj->video_->playing);
    }
    // The phase is left out of the comparison: it moves on with time and would mark the node as
    // changed in each build.
    if (looping ? !n.loop.sameCycle(loopScratch_) : n.loop.kind != TweenKind::None) {
      // The phase is taken when a cycle starts; the renderer's clock carries it from there.
      n.loop.kind = looping ? loopScratch_.kind : TweenKind::None;
      n.loop.phase = looping ? loopScratch_.phase : 0;
      // Without a loop this assigns an empty range, which clears the old steps.
      n.loop.steps.assign(loopScratch_.steps.begin(), looping ? loopScratch_.steps.end() : loopScratch_.steps.begin());
      changed = true;
    }
    changed |= assignChanged(n.pivot, t.pivot);
    obj->displayEpoch_ = displayEpoch_;
    // The list points into the objects, so it has to be used before they are destroyed.
    display_.nodes.push_back(&n);
    if (changed) display_.changed.push_back(n.id);
    ++order;
  }
  const bool childrenUnderButton = underButton || obj->button_ != nullptr;
  // Children are laid out in the unscaled width and height; this object's scale reaches them
  // through `world`.
  for (GameObject* c : obj->children_) emitNodes(c, world, w, h, alpha, childrenUnderButton, order);
}

const DisplayList& App::buildDisplayList() {
  // Raised before the walk, because emitNodes() and the check for removed nodes both compare
  // against the new number.
  ++displayEpoch_;
  display_.nodes.clear();
  display_.changed.clear();
  display_.removed.clear();
  std::uint32_t order = 0;
  for (GameObject* r : sceneRoots_) emitNodes(r, Affine{}, screen_.width, screen_.height, 1, false, order);
  // Persistent objects come after the scene's and so get the higher order numbers.
  for (GameObject* r : persistentRoots_) emitNodes(r, Affine{}, screen_.width, screen_.height, 1, false, order);
  // The last build is remembered by id, as its objects may be gone by now. An object that still
  // exists but wasn't drawn this time, such as a hidden one, counts as removed too.
  for (std::uint32_t id : display_.previous) {
    GameObject* o = objectById(id);
    if (!o || o->displayEpoch_ != displayEpoch_) display_.removed.push_back(id);
  }
  display_.previous.clear();
  for (const DisplayNode* n : display_.nodes) display_.previous.push_back(n->id);
  return display_;
}

}  // namespace engine
