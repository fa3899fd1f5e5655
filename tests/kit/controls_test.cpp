// The styled controls in each theme: what a caller and the renderer rely on (the caption
// child that names a button, the picture, the caption's size rule, whether a shade stops taps
// and starts closed).
#include <gtest/gtest.h>

#include <string>

#include "kit/controls.h"

using engine::App;
using engine::GameObject;
using engine::Transform;

namespace {

// One row of the table: theme, height and look go into the button, picture and captionSize are
// what must come out.
struct CaptionCase {
  const char* what;
  const kit::Theme* theme;
  float height;
  kit::ButtonLook look;
  const char* picture;
  float captionSize;
};

// The first two rows sit on either side of the front-end theme's limit: a height of 49 gives a
// caption of 17, 50 gives 20. The table theme gives 16 even at 60, and a captionSize in the look
// overrides the theme, so the last row gets 14.
TEST(Button, PictureAndCaptionFollowTheThemeAndTheLook) {
  const CaptionCase cases[] = {
      {"a low front-end button", &kit::frontEndTheme, 49, {}, "button", 17},
      {"a front-end button just tall enough", &kit::frontEndTheme, 50, {}, "button", 20},
      {"a round front-end button", &kit::frontEndTheme, 48, {.round = true}, "button_round", 17},
      {"a table button of any height", &kit::tableTheme, 60, {}, "button", 16},
      {"a table button with its own size", &kit::tableTheme, 34, {.round = true, .captionSize = 14}, "button_round", 14},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    App app;
    int clicks = 0;
    GameObject& b = kit::button(app, *c.theme, nullptr, "Go", "Let's go", kit::centered({0, 0}, {120, c.height}),
                                [&] { ++clicks; }, c.look);
    // This one is an ASSERT because the pointer is dereferenced further down; an EXPECT would
    // carry on into a null.
    ASSERT_NE(b.button(), nullptr);
    EXPECT_EQ(b.image()->picture, c.picture);
    ASSERT_EQ(b.childCount(), 1u);
    const GameObject& caption = *b.child(0);
    EXPECT_EQ(caption.name(), "Label");
    EXPECT_EQ(caption.text()->text, "Let's go");
    EXPECT_EQ(caption.text()->fontSize, c.captionSize);
    EXPECT_TRUE(caption.text()->bold);
    EXPECT_EQ(caption.text()->color, c.theme->captionColour);
    // The caption stretches over its whole parent, so it follows the button's size whatever height
    // the row uses.
    EXPECT_EQ(caption.transform(), Transform::stretch());
    // click() runs the handler at once, so no frame is needed before counting.
    b.button()->click();
    EXPECT_EQ(clicks, 1);
  }
}

// With the handler argument left out, onClick must report itself empty rather than hold a binding
// to an empty function, so that a caller can tell nothing is bound yet.
TEST(Button, AnEmptyHandlerLeavesItToBeBoundLater) {
  App app;
  GameObject& b = kit::button(app, kit::tableTheme, nullptr, "Put", "PUT", kit::centered({0, 0}, {112, 60}));
  EXPECT_TRUE(b.button()->onClick.empty());
}

// The theme decides the shape. The front-end theme draws "button_round" and puts the icon on it as
// a second child; the table theme uses the icon as the button's own picture and has the caption as
// its single child.
TEST(IconButton, APlatedIconSitsOnThePlateAndAWholeIconIsThePicture) {
  App app;
  GameObject& plated = kit::iconButton(app, kit::frontEndTheme, nullptr, "Shop", "Shop", "coin",
                                       kit::centered({0, 0}, {50, 40}));
  EXPECT_EQ(plated.image()->picture, "button_round");
  ASSERT_EQ(plated.childCount(), 2u);
  EXPECT_EQ(plated.child(0)->name(), "Label") << "the caption comes first: it names the button";
  const GameObject& icon = *plated.child(1);
  EXPECT_EQ(icon.name(), "Icon");
  EXPECT_EQ(icon.image()->picture, "coin");
  EXPECT_TRUE(icon.image()->preserveAspect);
  // The icon takes 0.6 of the button each way: 50 gives 30 and 40 gives 24. preserveAspect then
  // keeps the picture undistorted inside that box, which is not square here.
  EXPECT_FLOAT_EQ(icon.transform().size.x, 30);
  EXPECT_FLOAT_EQ(icon.transform().size.y, 24);

  GameObject& whole = kit::iconButton(app, kit::tableTheme, nullptr, "Pause", "Pause", "icon_pause",
                                      kit::centered({0, 0}, {44, 44}));
  EXPECT_EQ(whole.image()->picture, "icon_pause");
  ASSERT_EQ(whole.childCount(), 1u);
  EXPECT_EQ(whole.child(0)->name(), "Label");
}

// Both captions are wider than the 44-unit button they belong to, 84 in the front-end theme and 60
// in the table theme, so the width cannot come from stretching to the parent.
TEST(IconButton, TheCaptionHangsBelowTheButtonWiderThanIt) {
  struct Case {
    const kit::Theme* theme;
    float top, height, width, fontSize;
  } const cases[] = {{&kit::frontEndTheme, 3, 18, 84, 13}, {&kit::tableTheme, 1, 12, 60, 10}};
  for (const Case& c : cases) {
    App app;
    GameObject& b = kit::iconButton(app, *c.theme, nullptr, "B", "Caption", "icon", kit::centered({0, 0}, {44, 44}));
    const Transform& t = b.child(0)->transform();
    // Anchor y 1 is the button's bottom edge and x 0.5 its middle, so positive y from there goes
    // downwards.
    EXPECT_EQ(t.anchorMin, (engine::Vec2{0.5f, 1}));
    // The caption's top edge below the button's bottom edge, whatever its pivot.
    EXPECT_EQ(t.position.y - t.pivot.y * t.size.y, c.top);
    EXPECT_EQ(t.size, (engine::Vec2{c.width, c.height}));
    EXPECT_EQ(b.child(0)->text()->fontSize, c.fontSize);
    EXPECT_FALSE(b.child(0)->text()->bold);
  }
}

TEST(Backdrop, TheThemeSaysWhetherItStopsTapsAndStartsClosed) {
  struct Case {
    const char* what;
    const kit::Theme* theme;
    // Left empty, the theme's own shade applies, 0.7 for the front end and 0.6 for the table; a
    // value replaces it, as 0.35 does in the last row.
    std::optional<float> alpha;
    bool takesTaps, shown;
    float shadeAlpha;
  } const cases[] = {
      {"a front-end dialog's shade", &kit::frontEndTheme, {}, true, false, 0.7f},
      {"a table panel's shade", &kit::tableTheme, {}, false, true, 0.6f},
      {"a lighter table shade", &kit::tableTheme, 0.35f, false, true, 0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    App app;
    GameObject& root = app.create("Canvas");
    GameObject& shade = kit::backdrop(app, *c.theme, &root, "Shade", c.alpha);
    // A shade stops taps by carrying a button, so the presence of that part is what is checked.
    EXPECT_EQ(shade.button() != nullptr, c.takesTaps);
    // activeSelf is the shade's own flag: the front-end shade starts closed and has to be switched
    // on, the table's is on from the start.
    EXPECT_EQ(shade.activeSelf(), c.shown);
    EXPECT_EQ(shade.transform(), Transform::stretch());
    EXPECT_EQ(shade.image()->picture, "");
    EXPECT_EQ(shade.image()->color, (engine::Color{0, 0, 0, c.shadeAlpha}));
  }
}

TEST(Card, IsTheThemesCardPictureCentredInItsParent) {
  App app;
  // card() takes the size first and the offset second, while centered() takes them the other way
  // round; swapping them compiles just as well.
  GameObject& c = kit::card(app, kit::frontEndTheme, nullptr, "Card", {300, 280}, {0, -15});
  EXPECT_EQ(c.image()->picture, "panel");
  EXPECT_EQ(c.transform(), kit::centered({0, -15}, {300, 280}));
}

TEST(Inked, ColoursTheTextOnlyAndLeavesAnObjectWithoutTextBe) {
  App app;
  GameObject& label = kit::label(app, nullptr, "Name", "Juniper", 14, kit::centered({0, 0}, {90, 20}), true);
  // inked() returns the very object it was given, so it can be wrapped around a builder call.
  EXPECT_EQ(&kit::inked(kit::tableTheme, label), &label);
  EXPECT_EQ(label.text()->color, kit::tableTheme.ink);
  EXPECT_TRUE(label.text()->bold);
  GameObject& plain = app.create("Plain");
  // An object without text must come through without a crash and without gaining a text part.
  kit::inked(kit::tableTheme, plain);
  EXPECT_EQ(plain.text(), nullptr);
}

}  // namespace
