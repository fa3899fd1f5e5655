#pragma once
#include <functional>
#include <optional>
#include <string>

#include "kit/builders.h"
#include "kit/theme.h"
#include "platform/engine/app.h"

// The styled controls every screen is made of, drawn in a theme: buttons, icon buttons,
// dialog cards and the shades beneath them. Every button carries a text child named "Label",
// its accessible name; `onClick` may be empty (bound later).
namespace kit {

// How one button differs from the theme's plain one.
struct ButtonLook {
  bool round = false;     // the theme's round picture
  float captionSize = 0;  // 0: the theme's size for the button's height
};

// A pressable picture with a bold caption over it.
engine::GameObject& button(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                           std::string caption, const Transform& t, std::function<void()> onClick = {},
                           ButtonLook look = {});
// A button showing `icon`, with its caption beneath; the caption comes first, as it names the
// button.
engine::GameObject& iconButton(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                               std::string caption, std::string icon, const Transform& t,
                               std::function<void()> onClick = {});
// A dialog card in the middle of its parent, moved by `offset`.
engine::GameObject& card(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                         Vec2 size, Vec2 offset = {0, 0});
// A full-screen shade over what lies beneath, in the theme's shade (at `alpha` when given).
engine::GameObject& backdrop(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                             std::optional<float> alpha = {});
// A label in the theme's ink.
engine::GameObject& inked(const Theme& theme, engine::GameObject& label);

}  // namespace kit
