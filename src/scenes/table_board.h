#pragma once
#include <string>
#include <utility>

#include "platform/engine/app.h"
#include "scenes/board_layout.h"

// The table board both card tables are made of, placed by a BoardLayout: the table with its
// cloths, the pile's place and the dealer; the layer of controls over it with the pause
// control, the turn banner and the put control; the cards-left plates, name plates and out
// covers of the seats; and the panels that cover the table. Each table builds its own seats,
// controls and panels from these pieces, in the order its objects are looked up by position.
namespace scenes::board {

using engine::GameObject;

// ---- the table
// "Table_Canvas" at the layout's size, scaled to fit the screen, with the four cloths under
// "TableLook" as its first child.
GameObject& table(engine::App& app, GameObject* parent, const BoardLayout& l);
GameObject& cloths(GameObject& table);
// "Table_Middle": where the pile's cards lie.
GameObject& middle(engine::App& app, GameObject& table, const BoardLayout& l);
GameObject& dealer(engine::App& app, GameObject& table, std::string name, const BoardLayout& l);

// ---- the controls over the table (screen corners, within thumb reach)
// "HUD": a full-screen layer that grows on big screens.
GameObject& hud(engine::App& app, GameObject& canvas);
GameObject& pauseButton(engine::App& app, GameObject& hud);
// "TurnBox" with its "TurnLabel", which it returns.
GameObject& turnBanner(engine::App& app, GameObject& hud, const BoardLayout& l);
GameObject& putButton(engine::App& app, GameObject& hud);
// Fits the turn banner's label, which the table's turn display writes every frame: a long
// name shrinks, then ends in "…'s", inside the banner. Added after that display.
void fitTurnLabel(GameObject& turnLabel, const BoardLayout& l);

// ---- the seats' pieces
// Dark text that fits its box: a long text shrinks, then ends in "…".
GameObject& fittedLabel(engine::App& app, GameObject& parent, std::string name, std::string text, float fontSize,
                        const engine::Transform& t, bool bold);
// A cards-left plate: a small panel with its "Count" label.
GameObject& countPlate(engine::App& app, GameObject& parent, std::string name, const engine::Transform& t,
                       std::string count, float fontSize);
// The dark cover of a seat that is out of the match, hidden.
GameObject& outCover(engine::App& app, GameObject& seat, std::string name, float fontSize);

// ---- panels over the table, drawn in the table theme
// A text of a panel: none when `text` is null.
struct Line {
  const char* text = nullptr;
  float fontSize = 0;
  Vec2 at, size;
};
// A panel: a full-screen shade, and on it a card with a title and a text.
// It is built shown: the table hides it once it has put its own pieces on it.
struct PanelLook {
  const char* name;
  float shade;
  const char* boxName;
  Vec2 boxSize;
  Line title;
  Line text;
};
struct Panel {
  GameObject* shade;
  GameObject* box;
};
// A full-screen translucent layer that grows on big screens, as the HUD does.
GameObject& cover(engine::App& app, GameObject& canvas, std::string name, float alpha);
Panel panel(engine::App& app, GameObject& canvas, const PanelLook& look);
// A pressable control with its caption on a panel.
GameObject& panelButton(engine::App& app, GameObject& box, std::string name, std::string caption, Vec2 at, Vec2 size);
// A row of two controls on a panel, `apart` from each other's centres: the left one, made
// first, and the right one.
struct Row {
  float y, apart;
  Vec2 size;
};
struct Choice {
  const char* name;
  const char* caption;
};
std::pair<GameObject*, GameObject*> panelRow(engine::App& app, GameObject& box, const Row& row, Choice left, Choice right);

// The warning after missed turns: its question and `text`, and the one control that answers
// it, `answerWidth` wide. Built hidden; returns the panel and the control.
std::pair<GameObject*, GameObject*> stillThere(engine::App& app, GameObject& canvas, const char* name, const char* text,
                                               Choice answer, float answerWidth);
// The screen that covers the table while it gets ready: a dark cover with its "Text".
GameObject& loading(engine::App& app, GameObject& canvas, std::string name, std::string text, float fontSize,
                    const engine::Transform& at);

// ---- the capture banner's pieces
// The capturing seat's line: a long name shrinks it, never past the banner.
GameObject& bannerText(engine::App& app, GameObject& banner, Vec2 at, Vec2 size, float fontSize);
GameObject& bannerClose(engine::App& app, GameObject& banner, const engine::Transform& t);

// A table that cannot open: the reason on an otherwise empty screen.
void notice(engine::App& app, std::string text);

}  // namespace scenes::board
