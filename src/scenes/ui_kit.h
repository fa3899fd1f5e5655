#pragma once
#include <functional>
#include <string>

#include "platform/engine/app.h"

// Small builders for the screen objects the scenes are made of.
namespace scenes::ui {

using engine::Transform;
using engine::Vec2;

inline Transform at(Vec2 anchor, Vec2 offset, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  Transform t = Transform::at(anchor, offset, size);
  t.pivot = pivot;
  return t;
}
// Centred in the parent, moved by `offset`.
inline Transform centered(Vec2 offset, Vec2 size) { return Transform::at({0.5f, 0.5f}, offset, size); }

engine::GameObject& box(engine::App& app, engine::GameObject* parent, std::string name, const Transform& t);
engine::GameObject& image(engine::App& app, engine::GameObject* parent, std::string name,
                          std::string picture, const Transform& t);
engine::GameObject& label(engine::App& app, engine::GameObject* parent, std::string name,
                          std::string text, float fontSize, const Transform& t, bool bold = false);
// A pressable control with a picture and a caption child ("Label"), which is also its
// accessible name.
engine::GameObject& button(engine::App& app, engine::GameObject* parent, std::string name,
                           std::string caption, std::string picture, const Transform& t,
                           std::function<void()> onClick, float fontSize = 16);
// A full-screen translucent backdrop, for panels that cover the table.
engine::GameObject& backdrop(engine::App& app, engine::GameObject* parent, std::string name, float alpha = 0.55f);

// An animator state with a tween, and a trigger-driven transition from any state.
engine::AnimState state(std::string name, float duration, std::string next = {},
                        engine::TweenKind kind = engine::TweenKind::None, Vec2 from = {}, Vec2 to = {});
void onTrigger(engine::Animator& a, const std::string& trigger, const std::string& to, int layer = 0,
               const std::string& from = {});

}  // namespace scenes::ui
