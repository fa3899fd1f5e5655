// The offline table reads at a glance at every supported size, both ways round, with two to
// five seats: nothing drawn over the middle pile, and no seat, label or stack drawn over
// another seat's card. Looked at once the deal is done and the player holds the turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/driver.h"
#include "scenes/fit_text.h"
#include "scenes/table_scene.h"
#include "table/turn_manager.h"

namespace {

struct Box {
  float left, top, right, bottom;
};

Box boxOf(const engine::DisplayNode& n) {
  const engine::Vec2 a = n.matrix.apply({0, 0}), b = n.matrix.apply({n.width, n.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool overlap(const Box& a, const Box& b) {
  constexpr float kSlack = 1;  // touching edges are no cover
  return a.left < b.right - kSlack && b.left < a.right - kSlack && a.top < b.bottom - kSlack && b.top < a.bottom - kSlack;
}

bool within(const engine::GameObject* o, const engine::GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

struct Size {
  float width, height;
};

class TableAtAGlance : public ::testing::TestWithParam<Size> {};

TEST_P(TableAtAGlance, NothingCoversThePileOrAnotherSeatsCard) {
  for (int seats = 2; seats <= 5; ++seats) {
    SCOPED_TRACE(std::to_string(seats) + " seats");
    headless::Setup setup;
    setup.screen = {GetParam().width, GetParam().height, 2};
    setup.ints = {{"No", seats}, {"NameGiven", 1}, {"Coins", 500}};
    setup.strings = {{"PlayerName", "Juniper the Brav"}};
    headless::Driver d(setup);
    d.load(scenes::kOfflineTableScene);
    ASSERT_TRUE(d.runUntil([&] { return d.shown("Put_Button"); }, 15));

    const engine::DisplayList& list = d.app().buildDisplayList();
    auto nodeOf = [&](const engine::GameObject* o) -> const engine::DisplayNode* {
      for (const engine::DisplayNode* n : list.nodes)
        if (o && n->id == o->id()) return n;
      return nullptr;
    };
    // What must stay in sight, and the subtree that may lie over it (its own cards).
    struct Guarded {
      std::string what;
      const engine::DisplayNode* node;
      const engine::GameObject* owner;
    };
    std::vector<Guarded> guarded;
    const engine::GameObject* middle = d.object("Table_Middle");
    guarded.push_back({"the pile", nodeOf(d.object("Card5")), middle});
    guarded.push_back({"the player's card", nodeOf(d.object("Player/CardSpot/FlyingCard")), d.object("Player")});
    for (int k = 1; k < seats; ++k) {
      const std::string seat = "AI" + std::to_string(k);
      guarded.push_back({seat + "'s card", nodeOf(d.object(seat + "/CardSpot/Card")), d.object(seat)});
    }
    const engine::GameObject* cash = d.object("CashCanvas");
    for (const Guarded& g : guarded) {
      ASSERT_NE(g.node, nullptr) << g.what << " is not drawn";
      const Box at = boxOf(*g.node);
      for (const engine::DisplayNode* n : list.nodes) {
        if (n->order <= g.node->order) continue;  // drawn beneath
        const engine::GameObject* o = d.app().objectById(n->id);
        if (within(o, g.owner) || within(o, cash)) continue;  // its own cards; the pot's flight
        if (within(g.owner, o)) continue;                      // what holds it
        EXPECT_FALSE(overlap(at, boxOf(*n))) << o->name() << " covers " << g.what;
      }
    }
  }
}

// The table screen's toggle keeps every seat and the pile on the screen, there and back.
TEST_P(TableAtAGlance, TheTableToggleKeepsEverySeatOnTheScreen) {
  headless::Setup setup;
  setup.screen = {GetParam().width, GetParam().height, 2};
  setup.ints = {{"No", 5}, {"NameGiven", 0}, {"Coins", 500}};
  setup.strings = {{"PlayerName", "Mira"}};
  headless::Driver d(setup);
  d.load(scenes::kOfflineTableScene);
  ASSERT_TRUE(d.runUntil([&] { return d.shown("Put_Button"); }, 15));
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press == 0 ? "toggled" : "toggled back");
    ASSERT_TRUE(d.press("The_Button2"));
    d.run(0.5);
    const engine::DisplayList& list = d.app().buildDisplayList();
    for (const char* path : {"Card5", "Player/CardSpot/FlyingCard", "AI1/CardSpot/Card", "AI2/CardSpot/Card",
                             "AI3/CardSpot/Card", "AI4/CardSpot/Card", "AI1/Info/Frame", "AI4/Info/Frame"}) {
      const engine::GameObject* o = d.object(path);
      ASSERT_NE(o, nullptr) << path;
      for (const engine::DisplayNode* n : list.nodes) {
        if (n->id != o->id()) continue;
        const Box b = boxOf(*n);
        EXPECT_GE(b.left, -0.5f) << path;
        EXPECT_GE(b.top, -0.5f) << path;
        EXPECT_LE(b.right, GetParam().width + 0.5f) << path;
        EXPECT_LE(b.bottom, GetParam().height + 0.5f) << path;
      }
    }
  }
}

// The turn banner holds a long seat name: the label, fitted line by line, stays inside the
// banner (a cut name keeps its "'s" and the second line), and the banner inside the screen.
TEST_P(TableAtAGlance, TheTurnBannerHoldsALongNameInside) {
  headless::Setup setup;
  setup.screen = {GetParam().width, GetParam().height, 2};
  setup.ints = {{"No", 3}, {"NameGiven", 1}, {"Coins", 500}};
  setup.strings = {{"PlayerName", "Mira"}};
  headless::Driver d(setup);
  d.load(scenes::kOfflineTableScene);
  ASSERT_TRUE(d.runUntil([&] { return d.shown("Put_Button"); }, 15));
  d.prefs().setString("AI1name", "Maximilian Alexander");  // after the table drew its names
  d.component<table::TurnManager>()->PlayerTurn(0);          // AI1 holds the turn next
  d.frame();
  const engine::GameObject* label = d.object("TurnLabel");
  const engine::GameObject* box = d.object("TurnBox");
  ASSERT_NE(label, nullptr);
  const engine::Text& t = *label->text();
  ASSERT_EQ(t.text.rfind("Maximilian", 0), 0u) << t.text;
  EXPECT_EQ(t.text.substr(t.text.find('\n')), "\nTurn");
  EXPECT_GE(t.fontSize, 11.0f) << "still readable";
  for (const std::string line : {t.text.substr(0, t.text.find('\n')), std::string("Turn")}) {
    EXPECT_LE(scenes::FitText::widthAtOne(line, t.bold) * t.fontSize, box->transform().size.x + 0.01f) << line;
  }
  EXPECT_EQ(t.text.substr(t.text.find('\n') - 2, 2), "'s");
  const engine::DisplayList& list = d.app().buildDisplayList();
  for (const engine::DisplayNode* n : list.nodes) {
    if (n->id != box->id()) continue;
    const Box b = boxOf(*n);
    EXPECT_GE(b.left, -0.5f);
    EXPECT_GE(b.top, -0.5f);
    EXPECT_LE(b.right, GetParam().width + 0.5f);
    EXPECT_LE(b.bottom, GetParam().height + 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableAtAGlance,
                         ::testing::Values(Size{360, 640}, Size{390, 844}, Size{640, 360}, Size{844, 390},
                                           Size{1280, 720}, Size{720, 1280}, Size{1024, 768}, Size{768, 1024},
                                           Size{1920, 1080}, Size{1080, 1920}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                           return std::to_string(static_cast<int>(i.param.width)) + "x" +
                                  std::to_string(static_cast<int>(i.param.height));
                         });

}  // namespace

namespace {

// The table lies in its view, which stands back on a screen 15 inches tall or more: there the
// whole table is drawn at 6.5/8 of the size it has on a screen under 15 inches of the same width.
TEST(TableView, TheTableIsDrawnSmallerOnATallScreen) {
  auto drawnWidth = [](engine::Screen screen) {
    headless::Setup setup;
    setup.screen = screen;
    setup.ints = {{"No", 2}, {"NameGiven", 0}, {"Coins", 500}};
    headless::Driver d(setup);
    d.load(scenes::kOfflineTableScene);
    d.frames(2);
    const engine::DisplayList& list = d.app().buildDisplayList();
    const engine::GameObject* cloth = d.object("TableLook/cloth_blue");
    for (const engine::DisplayNode* n : list.nodes)
      if (cloth && n->id == cloth->id()) return boxOf(*n).right - boxOf(*n).left;
    return 0.0f;
  };
  // Upright and narrow enough that the width sets the table's fit on both screens.
  const float phone = drawnWidth({700, 14.0f * 96, 1});  // 14 in tall
  const float tall = drawnWidth({700, 16.7f * 96, 1});   // 16.7 in tall
  ASSERT_GT(phone, 0);
  EXPECT_NEAR(tall / phone, 6.5f / 8.0f, 0.01f);
}

}  // namespace
