// The front end's screens on phones held upright and turned, and on a desktop window.
#include "front_end_fixture.h"
#include "frontend/screen_layout.h"
#include "scenes/fit_text.h"

namespace fetest {
namespace {

struct Box {
  float left, top, right, bottom;
};

// The screen box of a displayed node (its transform has no rotation on these screens' buttons).
Box boxOf(const engine::DisplayNode& n) {
  // Two opposite corners go through the matrix, and min and max put them in order, so left <=
  // right and top <= bottom even if the matrix flips an axis.
  const engine::Vec2 a = n.matrix.apply({0, 0}), b = n.matrix.apply({n.width, n.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The parameter is the screen a test starts on. The fixture does not apply it: each test writes it
// to app.screen() before calling menu().
class Layout : public FrontEnd, public ::testing::WithParamInterface<engine::Screen> {
 protected:
  // Every button on screen: inside the screen, at least 44 px tall, with a name to read.
  void checkButtons(const char* where) {
    SCOPED_TRACE(where);
    const engine::Screen& s = app.screen();
    // Built on each call, so the boxes belong to the screen showing now, after the press that came
    // before.
    const engine::DisplayList& list = app.buildDisplayList();
    int buttons = 0;
    for (const engine::DisplayNode* n : list.nodes) {
      if (!(n->kinds & engine::kNodeButton)) continue;
      const Box b = boxOf(*n);
      // The width decides: on a 360 px screen a button of 359 px or more is neither checked nor
      // counted.
      if (b.right - b.left >= s.width - 1) continue;  // shades that fill the screen
      ++buttons;
      // Half a pixel of slack on each side absorbs rounding in the matrix: on a 360 px wide screen
      // a right edge at 360.5 still passes.
      EXPECT_GE(b.left, -0.5f) << n->label;
      EXPECT_GE(b.top, -0.5f) << n->label;
      EXPECT_LE(b.right, s.width + 0.5f) << n->label;
      EXPECT_LE(b.bottom, s.height + 0.5f) << n->label;
      EXPECT_GE(b.bottom - b.top, 44.0f - 0.5f) << n->label;
      // The name is read through this pointer, so a null has to stop the helper. ASSERT returns
      // from checkButtons only; the calling test goes on to its next step.
      engine::GameObject* o = app.objectById(n->id);
      ASSERT_NE(o, nullptr);
      // A label equal to the object's own name is taken to mean that no text child supplied one.
      EXPECT_NE(n->label, o->name()) << "a button without a text child: " << o->name();
    }
    // Without this, a screen that showed no buttons would pass with nothing checked.
    EXPECT_GT(buttons, 0);
  }
  // A profile that is past the first launch, written before the scene opens so that the tutorial
  // and the multiplayer introduction do not come up over the buttons under test.
  void menu() {
    profile.set(profile::PlayerName, "Ada");
    profile.set(profile::Tutorial, 100);
    profile.set(profile::MultiplayerSeen, 1);
    open("MainMenu");
  }
};

TEST_P(Layout, EveryScreensButtonsFitAndCanBeTapped) {
  app.screen() = GetParam();
  menu();
  checkButtons("main screen");
  ASSERT_TRUE(press("MainScreen/PlayButton"));
  checkButtons("play screen");
  ASSERT_TRUE(press("VsComputerButton"));
  checkButtons("seat chooser");
  // Each press needs the screen the one before it left, hence the ASSERTs: the seat chooser closes
  // first, then the play screen, and only then is the main screen's avatars button there.
  ASSERT_TRUE(press("CoverForAI/Card/CloseButton"));
  ASSERT_TRUE(press("PlayScreen/BackButton"));
  ASSERT_TRUE(press("MainScreen/AvatarsButton"));
  checkButtons("avatars");
  ASSERT_TRUE(press("AvatarScreen/BackButton"));
  ASSERT_TRUE(press("SettingsButton"));
  checkButtons("settings");
  ASSERT_TRUE(press("SettingsScreen/BackButton"));
  ASSERT_TRUE(press("ShopButton"));
  ASSERT_TRUE(press("FramesTile"));
  checkButtons("frames");
  ASSERT_TRUE(press("Wooden/BuyButton"));
  checkButtons("purchase");
  // Opening a scene by name replaces the menu, so the purchase panel need not be closed first.
  open("TakeName");
  checkButtons("name entry");
  open("UpdateScene");
  checkButtons("update prompt");
}

TEST_P(Layout, TheCanvasHoldsTheReferenceBoxAndTurnsWithTheScreen) {
  const engine::Screen s = GetParam();
  app.screen() = s;
  menu();
  // The scene is not opened again below, so this one component must notice the turn by itself.
  auto& layout = component<frontend::ScreenLayout>();
  const bool turned = s.width > s.height;
  EXPECT_EQ(layout.landscape(), turned);
  const engine::Vec2 ref = turned ? frontend::ScreenLayout::Landscape : frontend::ScreenLayout::Portrait;
  const engine::Transform& t = must("Canvas").transform();
  // The canvas may be larger than the reference box along an axis but not smaller, so whatever is
  // placed inside that box has room. The 0.01 allows for float rounding.
  EXPECT_GE(t.size.x + 0.01f, ref.x);
  EXPECT_GE(t.size.y + 0.01f, ref.y);
  // Canvas units times scale give screen pixels: at a scale of 0.5, a screen 640 px wide needs a
  // canvas 1280 units wide. Together the two checks say the canvas fills the screen exactly.
  EXPECT_NEAR(t.size.x * layout.scale(), s.width, 0.01f);
  EXPECT_NEAR(t.size.y * layout.scale(), s.height, 0.01f);
  // Turning the phone lays the menu out again.
  app.screen() = {s.height, s.width, s.density};
  // One frame must be enough for the layout to follow the swapped width and height.
  frame();
  EXPECT_EQ(layout.landscape(), !turned);
  checkButtons("after turning");
}

INSTANTIATE_TEST_SUITE_P(Screens, Layout,
                         ::testing::Values(engine::Screen{360, 640, 3}, engine::Screen{640, 360, 3},
                                           engine::Screen{1280, 720, 1}),
                         [](const ::testing::TestParamInfo<engine::Screen>& i) {
                           // A test name may not hold a dot, and a float would print as
                           // 360.000000, so the sizes are cut to whole numbers: 360x640.
                           return std::to_string(static_cast<int>(i.param.width)) + "x" +
                                  std::to_string(static_cast<int>(i.param.height));
                         });

// The shop at every supported size: its tiles' pictures never cover a letter of their
// captions, and the house banner at the bottom of the screen never lies over a shop panel.
struct Size {
  float width, height;
};

class ShopLayout : public FrontEnd, public ::testing::WithParamInterface<Size> {
 protected:
  // Finds the drawn node by the object's id. The result is null both for a null object and for one
  // that is not in the display list, so callers must check before using it.
  const engine::DisplayNode* node(const engine::DisplayList& list, const engine::GameObject* o) {
    for (const engine::DisplayNode* n : list.nodes)
      if (o && n->id == o->id()) return n;
    return nullptr;
  }
  // Boxes that touch or share up to one pixel do not count as overlapping. With a's right edge at
  // 101 and b's left at 100, 100 < 101 - 1 is false; at 101.5 they would overlap across.
  static bool overlap(const Box& a, const Box& b) {
    return a.left < b.right - 1 && b.left < a.right - 1 && a.top < b.bottom - 1 && b.top < a.bottom - 1;
  }
  // Where a centred one-line text is drawn in its node, by the same estimate the game fits by.
  static Box textBox(const engine::DisplayNode& n) {
    const Box b = boxOf(n);
    // Screen pixels per unit of the node, taken from its width; the 1 avoids a division by zero
    // for a node without width.
    const float k = (b.right - b.left) / (n.width > 0 ? n.width : 1);
    // The width at font size one grows with the size and the scale: 5 at size 20 and k 0.5 makes
    // 50 px. The height below, at 1.2 times the font size, makes 12 px.
    const float w = scenes::FitText::widthAtOne(n.text.text, n.text.bold) * n.text.fontSize * k;
    const float h = n.text.fontSize * 1.2f * k;
    const float cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
  }
  void checkPanel(const char* panel, std::initializer_list<const char*> tiles) {
    SCOPED_TRACE(panel);
    // One list serves the whole check, so the banner, the panel and the tiles are compared as they
    // stand at the same moment.
    const engine::DisplayList& list = app.buildDisplayList();
    const engine::DisplayNode* shop = node(list, obj(panel));
    ASSERT_NE(shop, nullptr) << panel << " is not drawn";
    const engine::DisplayNode* banner = node(list, obj("HouseBanner"));
    ASSERT_NE(banner, nullptr) << "the house banner is up";
    EXPECT_FALSE(overlap(boxOf(*banner), boxOf(*shop))) << "the banner lies over " << panel;
    for (const char* tile : tiles) {
      const engine::DisplayNode* caption = node(list, obj(std::string(tile) + "/Label"));
      const engine::DisplayNode* picture = node(list, obj(std::string(tile) + "/Picture"));
      ASSERT_NE(caption, nullptr) << tile;
      ASSERT_NE(picture, nullptr) << tile;
      EXPECT_FALSE(overlap(textBox(*caption), boxOf(*picture))) << "the picture covers " << caption->text.text;
    }
  }
};

TEST_P(ShopLayout, PicturesClearOfCaptionsAndTheBannerClearOfThePanels) {
  app.screen() = {GetParam().width, GetParam().height, 2};
  profile.set(profile::PlayerName, "Ada");
  profile.set(profile::Tutorial, 100);
  profile.set(profile::MultiplayerSeen, 1);
  open("MainMenu");
  run(1.0);  // the menu asks for its ads; the banner comes up
  ASSERT_TRUE(press("ShopButton"));
  checkPanel("ShopPanel", {"FramesTile", "FreeCoinsTile"});
  ASSERT_TRUE(press("FramesTile"));
  // With no tiles named, only the panel and the banner are compared.
  checkPanel("PanelForFrames", {});
}

// Five shapes, each upright and turned.
INSTANTIATE_TEST_SUITE_P(Sizes, ShopLayout,
                         ::testing::Values(Size{360, 640}, Size{390, 844}, Size{640, 360}, Size{844, 390},
                                           Size{1280, 720}, Size{720, 1280}, Size{1024, 768}, Size{768, 1024},
                                           Size{1920, 1080}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                           return std::to_string(static_cast<int>(i.param.width)) + "x" +
                                  std::to_string(static_cast<int>(i.param.height));
                         });

}  // namespace
}  // namespace fetest
