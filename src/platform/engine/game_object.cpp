/*
 * Keeps the object tree and each object's visibility in step. Activating or reparenting an object
 * recomputes shown_ down its subtree, and each change notifies components and audio unless a scene
 * is building. Child and root lists hold plain pointers, whereas widgets and components belong to
 * their object. Animators, audio sources and components are also registered with the App when
 * added.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/app.h"

namespace engine {

GameObject::GameObject(App& app, std::uint32_t id, std::string name)
    : app_(&app), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshShown(parent_ ? parent_->shown_ : true);
}

void GameObject::refreshShown(bool parentShown) {
  const bool now = activeSelf_ && parentShown && !destroyPending_;
  if (now != shown_) {
    // Set before the callbacks run, so a sequence that onHidden() tries to start is refused.
    shown_ = now;
    // While a scene builds, the App announces shown objects once the build is over.
    if (!app_->building_) {
      if (now)
        becameShown();
      else
        becameHidden();
    }
  }
  // Callbacks may have changed things below; read the current state for each child.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshShown(shown_);
}

void GameObject::becameShown() {
  if (audio_) audio_->onObjectShown();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroyed_) app_->componentShown(c);
  }
}

void GameObject::becameHidden() {
  // Indexed because onHidden() may add a component, and growing the vector would invalidate
  // iterators.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    app_->scheduler_.endOwnedBy(c);
    c->onHidden();
  }
  // Audio goes last, so a clip started from onHidden() is stopped here too.
  if (audio_) audio_->onObjectHidden();
}

// For a root, persistent_ must still name the list that holds it, so call this before changing
// that flag.
void GameObject::detachFromParent() {
  auto& list = parent_ ? parent_->children_
                       : (persistent_ ? app_->persistentRoots_ : app_->sceneRoots_);
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  parent_ = nullptr;
}

// Does nothing if `parent` is this object or one of its descendants, which would close a loop in
// the tree. `index` counts positions after this object has left its old list, and an out-of-range
// one appends.
void GameObject::setParent(GameObject* parent, int index) {
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // never under itself
  detachFromParent();
  parent_ = parent;
  if (parent) persistent_ = parent->persistent_;
  auto& list = parent ? parent->children_ : (persistent_ ? app_->persistentRoots_ : app_->sceneRoots_);
  if (index < 0 || index > static_cast<int>(list.size()))
    list.push_back(this);
  else
    list.insert(list.begin() + index, this);
  // The new parent may differ in visibility, so the subtree is recomputed and callbacks can run
  // before this returns.
  refreshShown(parent ? parent->shown_ : true);
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_
                             : (persistent_ ? app_->persistentRoots_ : app_->sceneRoots_);
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index applies to the list without this object: with A, B, C, moving A to 1 gives B, A, C.
// Negative or too large values put it last.
void GameObject::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : (persistent_ ? app_->persistentRoots_ : app_->sceneRoots_);
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, this);
}

// Takes one name per round: "Panel/Label" finds Panel among the children, then Label among
// Panel's. The first child with a matching name wins, with no return to a later namesake if the
// rest of the path fails. An empty path gives null.
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Image& GameObject::addImage(std::string picture) {
  // A repeated call reuses the widget, so earlier references stay valid and only the picture
  // changes.
  if (!image_) image_ = std::make_unique<Image>();
  image_->picture = std::move(picture);
  return *image_;
}

Text& GameObject::addText(std::string text, float fontSize) {
  if (!text_) text_ = std::make_unique<Text>();
  text_->text = std::move(text);
  text_->fontSize = fontSize;
  return *text_;
}

Button& GameObject::addButton() {
  if (!button_) button_ = std::make_unique<Button>();
  return *button_;
}

InputField& GameObject::addInputField() {
  if (!input_) input_ = std::make_unique<InputField>();
  return *input_;
}

Animator& GameObject::addAnimator() {
  if (!animator_) {
    animator_ = std::make_unique<Animator>();
    // Registered only on creation, so repeated calls don't list the object twice.
    app_->animated_.push_back(this);
  }
  return *animator_;
}

AudioSource& GameObject::addAudioSource() {
  if (!audio_) {
    audio_ = std::make_unique<AudioSource>(&app_->audioSink(), id_);
    app_->audible_.push_back(this);
    // An object already shown gets no further shown callback until it is hidden and shown again,
    // so a late source is told now.
    if (shown_ && !app_->building_) audio_->onObjectShown();
  }
  return *audio_;
}

VideoPlayer& GameObject::addVideoPlayer() {
  if (!video_) video_ = std::make_unique<VideoPlayer>();
  return *video_;
}

void GameObject::attach(std::unique_ptr<Component> c, bool steps) {
  c->owner_ = this;
  // Taken before the move empties `c`. The component's address stays fixed when the vector grows,
  // so the App can keep this pointer.
  Component* raw = c.get();
  components_.push_back(std::move(c));
  app_->registerComponent(raw, steps);
}

void GameObject::destroy() { app_->destroy(this); }

}  // namespace engine
