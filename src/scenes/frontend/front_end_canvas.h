#pragma once
#include "frontend/screen_layout.h"
#include "kit/controls.h"
#include "platform/engine/app.h"

// What every front-end screen is built on: its root canvas and the look of its controls. Sizes
// are CSS pixels of the reference box (360×640 upright, 640×360 turned); controls are at least
// 44 px tall.
namespace scenes::fe {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;

inline constexpr const kit::Theme& kTheme = kit::frontEndTheme;

// The scene's root: a canvas that fits the screen, with its layout component.
GameObject& canvas(engine::App& app, frontend::ScreenLayout*& layout);

}  // namespace scenes::fe
