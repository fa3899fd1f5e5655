#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/display_node.h"
#include "platform/engine/handle.h"
#include "platform/engine/transform.h"
#include "platform/engine/widgets.h"

namespace engine {

class App;

// A screen object: a named, tagged node of a scene with a transform, children by position,
// optional widgets (image, text, button, input field, animator, audio source, video player)
// and components. Create objects through App::create; destroy them through destroy(), which
// takes effect at the end of the frame.
class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  App& app() const { return *app_; }
  std::uint32_t id() const { return id_; }
  ObjectRef ref() { return ObjectRef(this); }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return shown_; }
  void setActive(bool active);

  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Moves this object under `parent` (null: a root of its scene) at `index` (-1: last).
  void setParent(GameObject* parent, int index = -1);
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // The descendant at a path of child names ("Panel/Label"), shown or hidden; null if none.
  GameObject* findChild(std::string_view path) const;
  GameObject* root();

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Image* image() const { return image_.get(); }
  Text* text() const { return text_.get(); }
  Button* button() const { return button_.get(); }
  InputField* inputField() const { return input_.get(); }
  Animator* animator() const { return animator_.get(); }
  AudioSource* audioSource() const { return audio_.get(); }
  VideoPlayer* videoPlayer() const { return video_.get(); }
  Image& addImage(std::string picture = {});
  Text& addText(std::string text = {}, float fontSize = 24);
  Button& addButton();
  InputField& addInputField();
  Animator& addAnimator();
  AudioSource& addAudioSource();
  VideoPlayer& addVideoPlayer();

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    constexpr bool steps = !std::is_same_v<decltype(&T::update), decltype(&Component::update)>;
    attach(std::move(c), steps);
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  // Looks at this object, then its descendants depth first; hidden ones only if asked.
  template <class T>
  T* getComponentInChildren(bool includeHidden = false) const {
    if (!includeHidden && !shown_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (GameObject* ch : children_)
      if (T* t = ch->getComponentInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroys this object and its children at the end of the frame.
  void destroy();
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class App;
  friend class ObjectRef;
  GameObject(App& app, std::uint32_t id, std::string name);
  void attach(std::unique_ptr<Component> c, bool steps);
  void refreshShown(bool parentShown);
  void becameShown();
  void becameHidden();
  void detachFromParent();

  App* app_;
  std::uint32_t id_;
  std::uint32_t slot_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool shown_ = false;
  bool persistent_ = false;
  bool destroyPending_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::unique_ptr<Image> image_;
  std::unique_ptr<Text> text_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<InputField> input_;
  std::unique_ptr<Animator> animator_;
  std::unique_ptr<AudioSource> audio_;
  std::unique_ptr<VideoPlayer> video_;
  std::vector<std::unique_ptr<Component>> components_;
  DisplayNode node_;              // what the renderer was last given for this object
  std::uint64_t displayEpoch_ = 0;
};

}  // namespace engine
