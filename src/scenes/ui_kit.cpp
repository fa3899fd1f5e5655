/*
 * Assembles the controls by adding an image, a button or a label to one object made by the kit,
 * and returns that object so the caller can adjust it further.
 */
#include "scenes/ui_kit.h"

namespace scenes::ui {

engine::GameObject& button(engine::App& app, engine::GameObject* parent, std::string name,
                           std::string caption, std::string picture, const Transform& t,
                           std::function<void()> onClick, float fontSize) {
  engine::GameObject& o = kit::image(app, parent, std::move(name), std::move(picture), t);
  engine::Button& b = o.addButton();
  // With an empty onClick no listener is added, and the caller can attach one later.
  if (onClick) b.addListener(std::move(onClick));
  kit::label(app, &o, "Label", std::move(caption), fontSize, Transform::stretch(), true);
  return o;
}

engine::GameObject& backdrop(engine::App& app, engine::GameObject* parent, std::string name, float alpha) {
  engine::GameObject& o = kit::box(app, parent, std::move(name), Transform::stretch());
  o.addImage().color = engine::Color{0, 0, 0, alpha};
  return o;
}

}  // namespace scenes::ui
