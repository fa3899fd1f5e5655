/*
 * Makes the front end's common parts, each a GameObject with its image, text or button already
 * attached. Nearly all go through node(), which creates the object under a parent and sets its
 * transform; picture, label, button and the rest add components on top and return the object for
 * further changes. Closures kept by buttons hold an ObjectRef, since they may outlive the object
 * they act on.
 */
#include "scenes/frontend/ui_kit.h"

#include <utility>

namespace scenes::fe {

// Hands the layout back through the reference parameter; it belongs to the root, so use it only
// while the root lives. apply(true) runs before the caller has added anything to the layout.
GameObject& canvas(engine::App& app, frontend::ScreenLayout*& layout) {
  GameObject& root = app.create("Canvas");
  layout = &root.addComponent<frontend::ScreenLayout>();
  layout->apply(true);
  return root;
}

GameObject& node(engine::App& app, GameObject* parent, std::string name, const Transform& t) {
  GameObject& o = app.create(std::move(name), parent);
  o.transform() = t;
  return o;
}

GameObject& picture(engine::App& app, GameObject* parent, std::string name, std::string art, const Transform& t) {
  GameObject& o = node(app, parent, std::move(name), t);
  // Keeps art from being stretched. Callers that fill the screen with a background set this back
  // to false, or bands would stay uncovered.
  o.addImage(std::move(art)).preserveAspect = true;
  return o;
}

GameObject& label(engine::App& app, GameObject* parent, std::string name, std::string text, float size,
                  const Transform& t, engine::Color colour) {
  GameObject& o = node(app, parent, std::move(name), t);
  o.addText(std::move(text), size).color = colour;
  return o;
}

GameObject& button(engine::App& app, GameObject* parent, std::string name, std::string text, const Transform& t,
                   std::function<void()> onClick, std::string art) {
  GameObject& o = node(app, parent, std::move(name), t);
  o.addImage(std::move(art));
  engine::Button& b = o.addButton();
  // An empty function is not added, so a caller may pass {} and bind the button later.
  if (onClick) b.addListener(std::move(onClick));
  // The text size follows the button's height: 54 px gets size 20, while 48 px gets 17.
  label(app, &o, "Label", std::move(text), t.size.y >= 50 ? 20 : 17, Transform::stretch(), Ink).text()->bold = true;
  return o;
}

GameObject& iconButton(engine::App& app, GameObject* parent, std::string name, std::string caption, std::string icon,
                       const Transform& t, std::function<void()> onClick) {
  GameObject& o = node(app, parent, std::move(name), t);
  o.addImage("button_round");
  engine::Button& b = o.addButton();
  if (onClick) b.addListener(std::move(onClick));
  // The caption first: it names the button.
  label(app, &o, "Label", std::move(caption), 13, at({0.5f, 1}, {0, 12}, {t.size.x + 40, 18}));
  // The icon takes 60% of the button each way, so a 50 px button gets a 30 px icon.
  picture(app, &o, "Icon", std::move(icon), centre({0, 0}, {t.size.x * 0.6f, t.size.y * 0.6f}));
  return o;
}

GameObject& backdrop(engine::App& app, GameObject* parent, std::string name, bool shown) {
  GameObject& o = node(app, parent, std::move(name), Transform::stretch());
  engine::Image& shade = o.addImage("");
  shade.color = Shade;
  o.addButton();  // a tap on the shade reaches nothing beneath it
  o.setActive(shown);
  return o;
}

GameObject& card(engine::App& app, GameObject* parent, std::string name, Vec2 size, Vec2 offset) {
  GameObject& o = node(app, parent, std::move(name), centre(offset, size));
  o.addImage("panel");
  return o;
}

// The returned closure is run later, perhaps after obj is gone; the reference is tested then, and
// the call does nothing if it is empty.
std::function<void()> show(GameObject& obj, bool shown) {
  engine::ObjectRef ref(&obj);
  return [ref, shown] {
    if (ref) ref->setActive(shown);
  };
}

}  // namespace scenes::fe
