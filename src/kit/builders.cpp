/*
 * Builds scene objects in layers: box() creates a named object and places it, and image(),
 * picture() and the two label() forms each add one kind of content to such a box. Each returns the
 * new object, so a caller can go on changing it or use it as a parent. state() and onTrigger() do
 * the same service for animators.
 */
#include "kit/builders.h"

#include <utility>

namespace kit {

engine::GameObject& box(engine::App& app, engine::GameObject* parent, std::string name, const Transform& t) {
  engine::GameObject& o = app.create(std::move(name), parent);
  // Replaces the whole transform, so later adjustments belong on the returned object.
  o.transform() = t;
  return o;
}

engine::GameObject& image(engine::App& app, engine::GameObject* parent, std::string name, std::string picture,
                          const Transform& t) {
  engine::GameObject& o = box(app, parent, std::move(name), t);
  o.addImage(std::move(picture));
  return o;
}

engine::GameObject& picture(engine::App& app, engine::GameObject* parent, std::string name, std::string art,
                            const Transform& t) {
  engine::GameObject& o = box(app, parent, std::move(name), t);
  o.addImage(std::move(art)).preserveAspect = true;
  return o;
}

engine::GameObject& label(engine::App& app, engine::GameObject* parent, std::string name, std::string text,
                          float fontSize, const Transform& t, bool bold) {
  engine::GameObject& o = box(app, parent, std::move(name), t);
  o.addText(std::move(text), fontSize).bold = bold;
  return o;
}

// The type of the last argument picks the overload: a bool sets the weight, a colour sets the
// colour. This form leaves the weight as addText() made it, so coloured bold text needs bold set
// afterwards.
engine::GameObject& label(engine::App& app, engine::GameObject* parent, std::string name, std::string text,
                          float fontSize, const Transform& t, engine::Color colour) {
  engine::GameObject& o = box(app, parent, std::move(name), t);
  o.addText(std::move(text), fontSize).color = colour;
  return o;
}

// Only fills in a value; it has no effect until the caller adds it to an animator.
engine::AnimState state(std::string name, float duration, std::string next, engine::TweenKind kind, Vec2 from,
                        Vec2 to) {
  engine::AnimState s;
  s.name = std::move(name);
  s.duration = duration;
  s.next = std::move(next);
  s.tween.kind = kind;
  s.tween.from = from;
  s.tween.to = to;
  return s;
}

void onTrigger(engine::Animator& a, const std::string& trigger, const std::string& to, int layer,
               const std::string& from) {
  // The transition takes its source first, while the parameters put it last so that it can be left
  // out.
  a.addTransition({from, trigger, to}, layer);
}

}  // namespace kit
