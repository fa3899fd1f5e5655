/*
 * Turns a BoardLayout and the table theme into named objects under a parent the caller passes in.
 * The functions keep no state of their own: what links them is the object tree and the references
 * they return, which the caller keeps for adding components, fields and listeners. The table comes
 * first, because its cloths are later found by child position. Covers are the base of the larger
 * pieces: a panel is a cover with a card on it, and the missed-turns warning is a panel with one
 * control.
 */
#include "scenes/table_board.h"

#include "kit/controls.h"
#include "scenes/fit_text.h"
#include "scenes/fit_to_screen.h"
#include "scenes/scale_controls.h"
#include "scenes/table_kit.h"

namespace scenes::board {

using engine::Transform;
using kit::centered;
using kit::inked;
constexpr const kit::Theme& kTheme = kit::tableTheme;

GameObject& table(engine::App& app, GameObject* parent, const BoardLayout& l) {
  GameObject& board = kit::box(app, parent, "Table_Canvas", centered({0, 0}, l.design));
  board.addComponent<FitToScreen>().design = l.design;
  // Built before anything else goes on the board, so that "TableLook" is child 0, where cloths()
  // looks. Taking 10 off each dimension leaves a 5-unit rim on every side.
  table_kit::buildCloths(app, &board, l.design - Vec2{10, 10});
  return board;
}

// Goes by position, not by name, and dereferences the result unchecked: pass only an object made
// by table(), with its first child still in place.
GameObject& cloths(GameObject& table) { return *table.child(0); }

GameObject& middle(engine::App& app, GameObject& table, const BoardLayout& l) {
  return kit::box(app, &table, "Table_Middle", centered(l.middle, {140, 110}));
}

GameObject& dealer(engine::App& app, GameObject& table, std::string name, const BoardLayout& l) {
  GameObject& d = kit::image(app, &table, std::move(name), "dealer", centered(l.dealer, {l.dealerSize, l.dealerSize}));
  // The box is square, so without this a picture of another shape would be stretched to it.
  d.image()->preserveAspect = true;
  return d;
}

GameObject& hud(engine::App& app, GameObject& canvas) {
  GameObject& layer = kit::box(app, &canvas, "HUD", Transform::stretch());
  layer.addComponent<ScaleControls>();
  return layer;
}

GameObject& pauseButton(engine::App& app, GameObject& hud) {
  // Anchor and pivot are the same corner, so the offset is the gap to both edges. The control ends
  // at 8 + 44 = 52, and a neighbour placed at x 60 keeps the same gap of 8.
  return kit::iconButton(app, kTheme, &hud, "Pause_Button", "Pause", "icon_pause", kit::at({0, 0}, {8, 8}, {44, 44}, {0, 0}));
}

GameObject& turnBanner(engine::App& app, GameObject& hud, const BoardLayout& l) {
  const Transform at = l.turnBox.transform();
  GameObject& box = kit::image(app, &hud, "TurnBox", "panel", at);
  // The label is 8 narrower and 4 lower than its box, a margin of 4 at the sides and 2 above and
  // below. The box itself is reached through the label's parent().
  return inked(kTheme, kit::label(app, &box, "TurnLabel", "Get\nReady", l.turnFontSize, centered({0, 0}, at.size - Vec2{8, 4}), true));
}

GameObject& putButton(engine::App& app, GameObject& hud) {
  // No listener is given here: the table adds its own once the component that handles the press
  // exists.
  GameObject& put = kit::button(app, kTheme, &hud, "Put_Button", "PUT", kit::at({1, 1}, {-8, -8}, {112, 60}, {1, 1}), nullptr,
                                 {.captionSize = 22});
  put.setActive(false);
  return put;
}

void fitTurnLabel(GameObject& turnLabel, const BoardLayout& l) {
  FitText& fit = turnLabel.addComponent<FitText>();
  fit.size = l.turnFontSize;
  fit.keepSuffix = "'s";
}

GameObject& fittedLabel(engine::App& app, GameObject& parent, std::string name, std::string text, float fontSize,
                        const Transform& t, bool bold) {
  GameObject& l = inked(kTheme, kit::label(app, &parent, std::move(name), std::move(text), fontSize, t, bold));
  l.addComponent<FitText>().size = fontSize;
  return l;
}

GameObject& countPlate(engine::App& app, GameObject& parent, std::string name, const Transform& t, std::string count,
                       float fontSize) {
  GameObject& plate = kit::image(app, &parent, std::move(name), "panel", t);
  // The count is the plate's first child, and callers take it with child(0) to update the number,
  // so nothing may be added before it.
  inked(kTheme, kit::label(app, &plate, "Count", std::move(count), fontSize, Transform::stretch(), true));
  return plate;
}

GameObject& outCover(engine::App& app, GameObject& seat, std::string name, float fontSize) {
  GameObject& out = kit::box(app, &seat, std::move(name), Transform::stretch());
  // Black at 0.6 lets the seat show through dimly. The label is not inked, since dark text would
  // be lost on it.
  out.addImage().color = engine::Color{0, 0, 0, 0.6f};
  kit::label(app, &out, "Label", "OUT", fontSize, Transform::stretch(), true);
  out.setActive(false);
  return out;
}

GameObject& cover(engine::App& app, GameObject& canvas, std::string name, float alpha) {
  GameObject& shade = kit::backdrop(app, kTheme, &canvas, std::move(name), alpha);
  shade.addComponent<ScaleControls>();
  return shade;
}

Panel panel(engine::App& app, GameObject& canvas, const PanelLook& look) {
  Panel p;
  p.shade = &cover(app, canvas, look.name, look.shade);
  p.box = &kit::card(app, kTheme, p.shade, look.boxName, look.boxSize);
  // A null text makes no label at all, so the positions of later children depend on the look: with
  // a title but no text, whatever the table adds next moves up one place.
  if (const Line& t = look.title; t.text) inked(kTheme, kit::label(app, p.box, "Title", t.text, t.fontSize, centered(t.at, t.size), true));
  if (const Line& t = look.text; t.text) inked(kTheme, kit::label(app, p.box, "Text", t.text, t.fontSize, centered(t.at, t.size)));
  return p;
}

GameObject& panelButton(engine::App& app, GameObject& box, std::string name, std::string caption, Vec2 at, Vec2 size) {
  return kit::button(app, kTheme, &box, std::move(name), std::move(caption), centered(at, size));
}

std::pair<GameObject*, GameObject*> panelRow(engine::App& app, GameObject& box, const Row& row, Choice left,
                                             Choice right) {
  // Row positions are centres, measured from the middle of the box. With `apart` 148 and controls
  // 134 wide, the centres are at -74 and 74, which leaves a gap of 14.
  const float half = row.apart / 2;
  GameObject& l = panelButton(app, box, left.name, left.caption, {-half, row.y}, row.size);
  return {&l, &panelButton(app, box, right.name, right.caption, {half, row.y}, row.size)};
}

std::pair<GameObject*, GameObject*> stillThere(engine::App& app, GameObject& canvas, const char* name, const char* text,
                                               Choice answer, float answerWidth) {
  // The empty title is skipped by panel(). The text covers y -65 to 5 and the control below it 24
  // to 72, inside a box that ends at 85.
  const Panel p = panel(app, canvas, {name, 0.4f, "Box", {300, 170}, {}, {text, 16, {0, -30}, {280, 70}}});
  GameObject& ok = panelButton(app, *p.box, answer.name, answer.caption, {0, 48}, {answerWidth, 48});
  // Hiding the shade hides the box and the control with it, so the caller shows or hides the whole
  // warning through the first object of the pair.
  p.shade->setActive(false);
  return {p.shade, &ok};
}

GameObject& loading(engine::App& app, GameObject& canvas, std::string name, std::string text, float fontSize,
                    const Transform& at) {
  // Returned shown, unlike stillThere(): a table that is ready at once must hide it itself.
  GameObject& screen = cover(app, canvas, std::move(name), 0.9f);
  kit::label(app, &screen, "Text", std::move(text), fontSize, at, true);
  return screen;
}

GameObject& bannerText(engine::App& app, GameObject& banner, Vec2 at, Vec2 size, float fontSize) {
  GameObject& text = kit::label(app, &banner, "WhoWonText", "", fontSize, centered(at, size), true);
  text.addComponent<FitText>().size = fontSize;
  return text;
}

GameObject& bannerClose(engine::App& app, GameObject& banner, const Transform& t) {
  return kit::iconButton(app, kTheme, &banner, "CloseButton", "Close", "icon_close", t);
}

void notice(engine::App& app, std::string text) {
  // With no parent the canvas is a root object, so the notice needs none of the table to exist.
  GameObject& canvas = kit::box(app, nullptr, "Canvas", Transform::stretch());
  kit::label(app, &canvas, "Notice", std::move(text), 18, Transform::stretch());
}

}  // namespace scenes::board
