#pragma once
#include <functional>
#include <string>

#include "frontend/screen_layout.h"
#include "kit/builders.h"
#include "platform/engine/app.h"

// The front end's styled controls, built from the kit's boxes, pictures and labels. Sizes are
// CSS pixels of the reference box (360×640 upright, 640×360 turned); controls are at least
// 44 px tall; every button carries a text child, its accessible name.
namespace scenes::fe {

using engine::GameObject;
using engine::Transform;
using engine::Vec2;

inline constexpr engine::Color Ink = engine::Color::rgb(40, 26, 8);
inline constexpr engine::Color Paper = engine::Color::rgb(255, 255, 255);
inline constexpr engine::Color Shade = engine::Color::rgb(0, 0, 0, 0.7f);

// The scene's root: a canvas that fits the screen, with its layout component.
GameObject& canvas(engine::App& app, frontend::ScreenLayout*& layout);
// A button with a picture and a text child; `onClick` may be empty (bound later).
GameObject& button(engine::App& app, GameObject* parent, std::string name, std::string text, const Transform& t,
                   std::function<void()> onClick, std::string art = "button");
// A round button with an icon and its caption beneath.
GameObject& iconButton(engine::App& app, GameObject* parent, std::string name, std::string caption, std::string icon,
                       const Transform& t, std::function<void()> onClick);
// A full-screen shade that takes the taps, for a dialog over the screen beneath; hidden when
// `shown` is false.
GameObject& backdrop(engine::App& app, GameObject* parent, std::string name, bool shown = false);
// A dialog card (panel picture) in the middle of its parent.
GameObject& card(engine::App& app, GameObject* parent, std::string name, Vec2 size, Vec2 offset = {0, 0});

}  // namespace scenes::fe
