/*
 * Builds screen objects in layers: box creates and places a bare object, image and label each add
 * one component to a box, and button puts a caption child on an image. They return the new object
 * by reference, so a caller can go on adjusting it. The last two functions do the same for
 * animators, turning plain arguments into a state or a transition.
 */
#include "scenes/ui_kit.h"

namespace scenes::ui {

engine::GameObject& box(engine::App& app, engine::GameObject* parent, std::string name, const Transform& t) {
  engine::GameObject& o = app.create(std::move(name), parent);
  o.transform() = t;
  return o;
}

engine::GameObject& image(engine::App& app, engine::GameObject* parent, std::string name,
                          std::string picture, const Transform& t) {
  engine::GameObject& o = box(app, parent, std::move(name), t);
  o.addImage(std::move(picture));
  return o;
}

engine::GameObject& label(engine::App& app, engine::GameObject* parent, std::string name,
                          std::string text, float fontSize, const Transform& t, bool bold) {
  engine::GameObject& o = box(app, parent, std::move(name), t);
  o.addText(std::move(text), fontSize).bold = bold;
  return o;
}

engine::GameObject& button(engine::App& app, engine::GameObject* parent, std::string name,
                           std::string caption, std::string picture, const Transform& t,
                           std::function<void()> onClick, float fontSize) {
  engine::GameObject& o = image(app, parent, std::move(name), std::move(picture), t);
  engine::Button& b = o.addButton();
  // An empty callback is not registered, so the button still gets its component but no listener
  // from here.
  if (onClick) b.addListener(std::move(onClick));
  label(app, &o, "Label", std::move(caption), fontSize, Transform::stretch(), true);
  return o;
}

engine::GameObject& backdrop(engine::App& app, engine::GameObject* parent, std::string name, float alpha) {
  engine::GameObject& o = box(app, parent, std::move(name), Transform::stretch());
  o.addImage().color = engine::Color{0, 0, 0, alpha};
  return o;
}

engine::AnimState state(std::string name, float duration, std::string next, engine::TweenKind kind,
                        Vec2 from, Vec2 to) {
  engine::AnimState s;
  s.name = std::move(name);
  s.duration = duration;
  s.next = std::move(next);
  s.tween.kind = kind;
  s.tween.from = from;
  s.tween.to = to;
  return s;
}

// The transition is laid out as from, trigger, to, unlike the parameters; an empty from stands for
// any state.
void onTrigger(engine::Animator& a, const std::string& trigger, const std::string& to, int layer,
               const std::string& from) {
  a.addTransition({from, trigger, to}, layer);
}

}  // namespace scenes::ui
