#pragma once
#include <functional>
#include <string>

#include "platform/engine/app.h"

// Builders for the objects every screen is made of: placed boxes, pictures and labels, the
// animator states they move by, and the handler that shows or hides one. The styled controls
// (buttons, backdrops, dialog cards) are built from these by each screen family.
namespace kit {

using engine::Transform;
using engine::Vec2;

// A box of `size` whose pivot sits at `anchor` of the parent, moved by `offset`.
inline Transform at(Vec2 anchor, Vec2 offset, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  Transform t = Transform::at(anchor, offset, size);
  t.pivot = pivot;
  return t;
}
// Centred in the parent, moved by `offset`.
inline Transform centered(Vec2 offset, Vec2 size) { return Transform::at({0.5f, 0.5f}, offset, size); }

engine::GameObject& box(engine::App& app, engine::GameObject* parent, std::string name, const Transform& t);
// A picture stretched over its box.
engine::GameObject& image(engine::App& app, engine::GameObject* parent, std::string name, std::string picture,
                          const Transform& t);
// A picture that keeps its own aspect inside its box.
engine::GameObject& picture(engine::App& app, engine::GameObject* parent, std::string name, std::string art,
                            const Transform& t);
// White text, bold or not.
engine::GameObject& label(engine::App& app, engine::GameObject* parent, std::string name, std::string text,
                          float fontSize, const Transform& t, bool bold = false);
// Text in `colour`.
engine::GameObject& label(engine::App& app, engine::GameObject* parent, std::string name, std::string text,
                          float fontSize, const Transform& t, engine::Color colour);

// An animator state with a tween, and a trigger-driven transition from any state.
engine::AnimState state(std::string name, float duration, std::string next = {},
                        engine::TweenKind kind = engine::TweenKind::None, Vec2 from = {}, Vec2 to = {});
void onTrigger(engine::Animator& a, const std::string& trigger, const std::string& to, int layer = 0,
               const std::string& from = {});

}  // namespace kit
