/*
 * Builds themed controls from the plain builders, taking art, colours and sizes from the Theme so
 * the same functions can serve screens of different looks. button() and iconButton() both start
 * from pressable(), which joins the picture, the button and its handler, then add their caption as
 * a child named "Label". card() and backdrop() make the surfaces behind such controls and take no
 * handler.
 */
#include "kit/controls.h"

#include <utility>

namespace kit {

namespace {

engine::GameObject& pressable(engine::App& app, engine::GameObject* parent, std::string name, std::string picture,
                              const Transform& t, std::function<void()> onClick) {
  engine::GameObject& o = image(app, parent, std::move(name), std::move(picture), t);
  engine::Button& b = o.addButton();
  // An empty std::function throws when called, so it is not registered; the control can still be
  // given a listener later.
  if (onClick) b.addListener(std::move(onClick));
  return o;
}

}  // namespace

engine::GameObject& button(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                           std::string caption, const Transform& t, std::function<void()> onClick, ButtonLook look) {
  engine::GameObject& o =
      pressable(app, parent, std::move(name), look.round ? theme.roundButtonArt : theme.buttonArt, t, std::move(onClick));
  // The control's height picks between the theme's two caption sizes, but a look with a size above
  // zero overrides both.
  const float tallness = t.size.y >= theme.tallButton ? theme.tallCaptionSize : theme.captionSize;
  const float size = look.captionSize > 0 ? look.captionSize : tallness;
  label(app, &o, "Label", std::move(caption), size, Transform::stretch(), theme.captionColour).text()->bold = true;
  return o;
}

engine::GameObject& iconButton(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                               std::string caption, std::string icon, const Transform& t,
                               std::function<void()> onClick) {
  // An empty plate name means the theme has no plate: the icon itself is then the pressable
  // picture. The first character is read directly, so iconPlate must not be null.
  const bool plated = *theme.iconPlate != '\0';
  engine::GameObject& o =
      pressable(app, parent, std::move(name), plated ? std::string(theme.iconPlate) : icon, t, std::move(onClick));
  // The caption's lower pivot sits on the parent's y = 1 edge, shifted by the gap. Its box may be
  // wider than the control: a width of 100 with an overhang of 20 gives 120.
  label(app, &o, "Label", std::move(caption), theme.iconCaptionSize,
        at({0.5f, 1}, {0, theme.iconCaptionGap}, {t.size.x + theme.iconCaptionOverhang, theme.iconCaptionHeight},
           {0.5f, 0}));
  // With a plate, the icon is a child scaled from the control: a share of 0.5 on 100 by 80 gives
  // 50 by 40.
  if (plated)
    picture(app, &o, "Icon", std::move(icon), centered({0, 0}, {t.size.x * theme.iconShare, t.size.y * theme.iconShare}));
  return o;
}

engine::GameObject& card(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                         Vec2 size, Vec2 offset) {
  return image(app, parent, std::move(name), theme.cardArt, centered(offset, size));
}

engine::GameObject& backdrop(engine::App& app, const Theme& theme, engine::GameObject* parent, std::string name,
                             std::optional<float> alpha) {
  engine::GameObject& o = box(app, parent, std::move(name), Transform::stretch());
  engine::Color shade = theme.shade;
  // Tests whether a value was given, not whether it is above zero, so an alpha of 0 is honoured.
  if (alpha) shade.a = *alpha;
  o.addImage().color = shade;
  // No listener is added: the button is there to take taps, not to act on them.
  if (theme.shadeTakesTaps) o.addButton();
  if (!theme.shadeStartsShown) o.setActive(false);
  return o;
}

// An object without text comes back unchanged, so the call can wrap a builder's result directly.
engine::GameObject& inked(const Theme& theme, engine::GameObject& label) {
  if (engine::Text* text = label.text()) text->color = theme.ink;
  return label;
}

}  // namespace kit
