/*
 * Makes the styled pieces that scenes are put together from. Apart from the canvas, each builder
 * creates a named box under the given parent, adds its images, button or label, and returns the
 * box so the caller can go on adding to it. The canvas makes the root and also hands its layout
 * back through the reference parameter.
 */
#include "scenes/frontend/ui_kit.h"

#include <utility>

namespace scenes::fe {

GameObject& canvas(engine::App& app, frontend::ScreenLayout*& layout) {
  GameObject& root = app.create("Canvas");
  layout = &root.addComponent<frontend::ScreenLayout>();
  // Runs while the layout is still empty, so this call places no controls; they are added later.
  layout->apply(true);
  return root;
}

GameObject& button(engine::App& app, GameObject* parent, std::string name, std::string text, const Transform& t,
                   std::function<void()> onClick, std::string art) {
  GameObject& o = kit::box(app, parent, std::move(name), t);
  o.addImage(std::move(art));
  engine::Button& b = o.addButton();
  // An empty std::function would throw when called, so it is never registered.
  if (onClick) b.addListener(std::move(onClick));
  // Text size follows height: a button 54 tall gets 20, one 48 tall gets 17.
  kit::label(app, &o, "Label", std::move(text), t.size.y >= 50 ? 20 : 17, Transform::stretch(), Ink).text()->bold = true;
  return o;
}

GameObject& iconButton(engine::App& app, GameObject* parent, std::string name, std::string caption, std::string icon,
                       const Transform& t, std::function<void()> onClick) {
  GameObject& o = kit::box(app, parent, std::move(name), t);
  o.addImage("button_round");
  engine::Button& b = o.addButton();
  if (onClick) b.addListener(std::move(onClick));
  // The caption first: it names the button.
  kit::label(app, &o, "Label", std::move(caption), 13, kit::at({0.5f, 1}, {0, 12}, {t.size.x + 40, 18}));
  // The icon takes 60% of the button, so 80 px gives 48.
  kit::picture(app, &o, "Icon", std::move(icon), kit::centered({0, 0}, {t.size.x * 0.6f, t.size.y * 0.6f}));
  return o;
}

GameObject& backdrop(engine::App& app, GameObject* parent, std::string name, bool shown) {
  GameObject& o = kit::box(app, parent, std::move(name), Transform::stretch());
  engine::Image& shade = o.addImage("");
  shade.color = Shade;
  o.addButton();  // a tap on the shade reaches nothing beneath it
  o.setActive(shown);
  return o;
}

GameObject& card(engine::App& app, GameObject* parent, std::string name, Vec2 size, Vec2 offset) {
  // Mind the order: this function takes size before offset, kit::centered the reverse.
  GameObject& o = kit::box(app, parent, std::move(name), kit::centered(offset, size));
  o.addImage("panel");
  return o;
}

}  // namespace scenes::fe
