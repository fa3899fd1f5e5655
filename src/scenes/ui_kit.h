#pragma once
#include <functional>
#include <string>

#include "kit/builders.h"
#include "platform/engine/app.h"

// The card tables' styled controls, built from the kit's boxes, pictures and labels.
namespace scenes::ui {

using engine::Transform;

// A pressable control with a picture and a caption child ("Label"), which is also its
// accessible name.
engine::GameObject& button(engine::App& app, engine::GameObject* parent, std::string name,
                           std::string caption, std::string picture, const Transform& t,
                           std::function<void()> onClick, float fontSize = 16);
// A full-screen translucent backdrop, for panels that cover the table.
engine::GameObject& backdrop(engine::App& app, engine::GameObject* parent, std::string name, float alpha = 0.55f);

}  // namespace scenes::ui
