/*
 * Checks the display list that an App builds from its objects: position, size, order, fade,
 * labels, press handling, and the report of changes between builds. A test sets up objects, calls
 * buildDisplayList() and mostly finds nodes by object id. The change report compares a build with
 * the one before it, so in that test the order of builds matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"

using engine::App;

namespace {

bool contains(const std::vector<std::uint32_t>& v, std::uint32_t id) {
  return std::find(v.begin(), v.end(), id) != v.end();
}

// Returns null when the object has no node, as for hidden or undrawn ones; callers that read the
// result directly rely on the object being drawn.
const engine::DisplayNode* nodeOf(const engine::DisplayList& dl, std::uint32_t id) {
  for (const auto* n : dl.nodes)
    if (n->id == id) return n;
  return nullptr;
}

TEST(DisplayList, LaysOutAnchoredBoxesInScreenPixels) {
  App app;
  // The third number, 2, does not enter the boxes: the panel below comes out as 400 by 800.
  app.screen() = {400, 800, 2};
  auto& panel = app.create("panel");
  panel.transform() = engine::Transform::stretch();
  panel.addImage("panel");
  // A 100x50 box whose centre sits 10 px right of the panel's bottom-centre.
  auto& button = app.create("button", &panel);
  button.transform() = engine::Transform::at({0.5f, 1.0f}, {10, 0}, {100, 50});
  button.addButton();
  const auto& dl = app.buildDisplayList();
  ASSERT_EQ(dl.nodes.size(), 2u);
  const auto* p = nodeOf(dl, panel.id());
  EXPECT_FLOAT_EQ(p->width, 400);
  EXPECT_FLOAT_EQ(p->height, 800);
  const auto* b = nodeOf(dl, button.id());
  EXPECT_FLOAT_EQ(b->width, 100);
  const engine::Vec2 topLeft = b->matrix.apply({0, 0});
  // The box is placed by its centre: x is 200 + 10 - 50 = 160 and y is 800 - 25 = 775, which
  // leaves half of it below the screen.
  EXPECT_FLOAT_EQ(topLeft.x, 200 + 10 - 50);
  EXPECT_FLOAT_EQ(topLeft.y, 800 - 25);
  EXPECT_LT(p->order, b->order) << "children draw over their parent";
  EXPECT_EQ(b->label, "button") << "a button without text is named after its object";
}

TEST(DisplayList, ParentScaleAndFadeReachChildren) {
  App app;
  app.screen() = {400, 400, 1};
  auto& parent = app.create("parent");
  parent.transform() = engine::Transform::at({0.5f, 0.5f}, {}, {200, 200});
  parent.transform().scale = {0.5f, 0.5f};
  auto& anim = parent.addAnimator();
  // The fade has 0.5 at both ends, so the alpha expected below does not depend on time.
  anim.addState({"Show", 1.0f, "", {engine::TweenKind::Fade, {0.5f, 0}, {0.5f, 0}}});
  auto& child = app.create("child", &parent);
  child.transform() = engine::Transform::stretch();
  child.addText("hi");
  const auto& dl = app.buildDisplayList();
  const auto* c = nodeOf(dl, child.id());
  ASSERT_NE(c, nullptr);
  // The child fills the 200 box, which half scale shrinks to 100 pixels around the centre at 200,
  // so it runs from 150 to 250.
  const engine::Vec2 a = c->matrix.apply({0, 0}), b = c->matrix.apply({200, 200});
  EXPECT_FLOAT_EQ(b.x - a.x, 100);
  EXPECT_FLOAT_EQ(a.x, 150);
  EXPECT_FLOAT_EQ(c->alpha, 0.5f);
}

TEST(DisplayList, ReportsOnlyWhatChangedAndWhatWasRemoved) {
  App app;
  auto& a = app.create("a");
  a.addText("one");
  auto& b = app.create("b");
  b.addImage("card_QS");
  auto& c = app.create("c");
  c.addImage("card_AS");
  auto first = app.buildDisplayList();
  EXPECT_EQ(first.changed.size(), 3u);

  auto& second = app.buildDisplayList();
  EXPECT_TRUE(second.changed.empty()) << "nothing moved";
  EXPECT_TRUE(second.removed.empty());

  a.text()->text = "two";
  b.setActive(false);
  c.destroy();
  // destroy() takes effect at the end of a frame; without this one c would still be in the next
  // list.
  app.frame(0.1f);
  const auto& third = app.buildDisplayList();
  EXPECT_EQ(third.changed, std::vector<std::uint32_t>{a.id()});
  EXPECT_TRUE(contains(third.removed, b.id()));
  // b was hidden and c destroyed; both count as removed.
  EXPECT_EQ(third.removed.size(), 2u);

  b.setActive(true);
  const auto& fourth = app.buildDisplayList();
  EXPECT_TRUE(contains(fourth.changed, b.id())) << "shown again: drawn afresh";
}

TEST(DisplayList, ObjectsWithNothingToDrawAreLeftOutButTheirChildrenAreNot) {
  App app;
  auto& group = app.create("group");
  app.create("label", &group).addText("x");
  const auto& dl = app.buildDisplayList();
  // The group has neither picture nor text, so the single node is its child's.
  ASSERT_EQ(dl.nodes.size(), 1u);
  EXPECT_EQ(dl.nodes[0]->text.text, "x");
}

TEST(DisplayList, AButtonIsNamedByItsOwnOrItsChildsText) {
  App app;
  auto& b = app.create("Put_Button");
  b.addButton();
  app.create("Caption", &b).addText("Put");
  const auto& dl = app.buildDisplayList();
  EXPECT_EQ(nodeOf(dl, b.id())->label, "Put");
}

TEST(DisplayList, PicturesInsideAButtonLetPressesThroughAndOthersDoNot) {
  App app;
  auto& shop = app.create("ShopButton");
  shop.addButton();
  shop.addImage("button");
  auto& coin = app.create("Coin", &shop);
  coin.addImage("coin");
  auto& caption = app.create("Caption", &coin);
  caption.addImage("panel");
  auto& backdrop = app.create("Backdrop");
  backdrop.addImage("panel");
  auto& hint = app.create("Hint");
  hint.addImage("panel").takesTaps = false;
  auto& hintButton = app.create("HintButton", &hint);
  // Takes no taps as a picture, so it is the button added next that must make it block presses.
  hintButton.addImage("button").takesTaps = false;
  hintButton.addButton();
  const auto& dl = app.buildDisplayList();
  auto passes = [&](const engine::GameObject& o) { return (nodeOf(dl, o.id())->kinds & engine::kNodePassThrough) != 0; };
  EXPECT_FALSE(passes(shop)) << "the button itself takes the press";
  EXPECT_TRUE(passes(coin));
  EXPECT_TRUE(passes(caption)) << "deeper pictures too";
  EXPECT_FALSE(passes(backdrop)) << "a panel over the table still blocks presses";
  EXPECT_TRUE(passes(hint)) << "a picture that takes no taps";
  EXPECT_FALSE(passes(hintButton)) << "a button on it still takes its own";
}

}  // namespace
