// A one-line text kept inside its box: shrunk first, cut with "…" when even the smallest size
// is too wide, left alone when it fits.
#include <gtest/gtest.h>

#include "platform/engine/app.h"
#include "scenes/fit_text.h"

namespace {

struct Case {
  const char* text;
  float width;
  float size;      // the font size it should get
  const char* shown;
};

TEST(FitText, ShrinksThenCutsAndLeavesWhatFits) {
  const Case cases[] = {
      {"Ada", 140, 18, "Ada"},
      {"Juniper the Brav", 140, 140 / scenes::FitText::widthAtOne("Juniper the Brav", true), "Juniper the Brav"},
      {"Juniper the Brave and Bold Forever", 140, 11, "Juniper the Brave\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::App app;
    engine::GameObject& o = app.create("Name");
    o.transform().size = {c.width, 24};
    o.addText(c.text, 18).bold = true;
    scenes::FitText& fit = o.addComponent<scenes::FitText>();
    fit.size = 18;
    fit.minSize = 11;
    app.frame(0.016f);
    EXPECT_NEAR(o.text()->fontSize, c.size, 0.01f);
    EXPECT_EQ(o.text()->text, c.shown);
    EXPECT_LE(scenes::FitText::widthAtOne(o.text()->text, true) * o.text()->fontSize, c.width + 0.01f) << "inside its box";
    // The game writing the same text again changes nothing; a new text is fitted anew.
    o.text()->text = c.text;
    app.frame(0.016f);
    EXPECT_EQ(o.text()->text, c.shown);
    o.text()->text = "Bo";
    app.frame(0.016f);
    EXPECT_EQ(o.text()->text, "Bo");
    EXPECT_FLOAT_EQ(o.text()->fontSize, 18);
  }
}

}  // namespace

namespace {

// A turn label: two lines, the widest decides the size, and a name cut short keeps its "'s".
TEST(FitText, FitsEveryLineAndKeepsTheEndItIsToldTo) {
  engine::App app;
  engine::GameObject& o = app.create("TurnLabel");
  o.transform().size = {130, 50};
  o.addText("Bob's\nTurn", 15).bold = true;
  scenes::FitText& fit = o.addComponent<scenes::FitText>();
  fit.size = 15;
  fit.keepSuffix = "'s";
  app.frame(0.016f);
  EXPECT_EQ(o.text()->text, "Bob's\nTurn");
  EXPECT_FLOAT_EQ(o.text()->fontSize, 15);

  o.text()->text = "Maximilian Alexander's\nTurn";
  app.frame(0.016f);
  const std::string& shown = o.text()->text;
  EXPECT_FLOAT_EQ(o.text()->fontSize, 11) << "as small as it may be";
  ASSERT_NE(shown.find('\n'), std::string::npos);
  const std::string first = shown.substr(0, shown.find('\n'));
  EXPECT_EQ(shown.substr(shown.find('\n')), "\nTurn");
  EXPECT_EQ(first.rfind("Maximilian", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 5), "\xE2\x80\xA6's") << first;
  EXPECT_LE(scenes::FitText::widthAtOne(first, true) * o.text()->fontSize, 130.01f) << "inside its box";
}

}  // namespace
