#pragma once
#include "platform/engine/math.h"

// The look of one family of screens: the colours, type sizes and pictures its styled controls
// are drawn with. Sizes are CSS pixels of the reference box.
namespace kit {

struct Theme {
  // Text on the cream cards and plaques: white would not read there.
  engine::Color ink;

  // Buttons: a picture with a bold caption over it, the caption sized by the button's height.
  const char* buttonArt;
  const char* roundButtonArt;
  engine::Color captionColour;
  float captionSize;      // on buttons lower than `tallButton`
  float tallCaptionSize;  // on buttons at least `tallButton` high
  float tallButton;

  // Icon buttons: an icon with a small caption beneath, wider than the button.
  const char* iconPlate;  // what the icon sits on; empty: the icon is the button's own picture
  float iconShare;        // how much of the plate the icon covers, each way
  float iconCaptionSize;
  float iconCaptionGap;  // from the button's bottom edge down to its caption
  float iconCaptionHeight;
  float iconCaptionOverhang;

  // Dialogs: a card on a full-screen shade.
  const char* cardArt;
  engine::Color shade;
  bool shadeTakesTaps;    // a tap on the shade reaches nothing beneath it
  bool shadeStartsShown;  // else a dialog starts closed and its opener shows it
};

// The menus, the name entry and the other screens around the tables: dark ink captions on
// cream buttons, icons on round plates, dialogs that start closed and stop taps.
inline constexpr Theme frontEndTheme{
    .ink = engine::Color::rgb(40, 26, 8),
    .buttonArt = "button",
    .roundButtonArt = "button_round",
    .captionColour = engine::Color::rgb(40, 26, 8),
    .captionSize = 17,
    .tallCaptionSize = 20,
    .tallButton = 50,
    .iconPlate = "button_round",
    .iconShare = 0.6f,
    .iconCaptionSize = 13,
    .iconCaptionGap = 3,
    .iconCaptionHeight = 18,
    .iconCaptionOverhang = 40,
    .cardArt = "panel",
    .shade = engine::Color::rgb(0, 0, 0, 0.7f),
    .shadeTakesTaps = true,
    .shadeStartsShown = false,
};

// The card tables: white captions, icons that are whole pictures, shades that each panel
// dims to its own depth and that the table's code shows and hides.
inline constexpr Theme tableTheme{
    .ink = engine::Color::rgb(74, 44, 16),
    .buttonArt = "button",
    .roundButtonArt = "button_round",
    .captionColour = engine::Color::white(),
    .captionSize = 16,
    .tallCaptionSize = 16,
    .tallButton = 50,
    .iconPlate = "",
    .iconShare = 1,
    .iconCaptionSize = 10,
    .iconCaptionGap = 1,
    .iconCaptionHeight = 12,
    .iconCaptionOverhang = 16,
    .cardArt = "panel",
    .shade = engine::Color::rgb(0, 0, 0, 0.6f),
    .shadeTakesTaps = false,
    .shadeStartsShown = true,
};

}  // namespace kit
