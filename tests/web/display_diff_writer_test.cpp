/*
 * Checks what the diff writer sends to the page as a scene changes. A test alters engine objects,
 * builds the display list, has the writer encode it, and decodes the bytes into removals and node
 * updates. The writer remembers what it last sent for each node, hidden ones included, so results
 * depend on the diffs taken before: an unchanged node is left out, and a changed one carries only
 * the field groups that differ. A callback asks the App whether an id still exists, which tells a
 * hidden node from a destroyed one.
 */
#include "platform/web/display_diff_writer.h"

#include <gtest/gtest.h>

#include "platform/engine/app.h"
#include "wire_reader.h"

namespace {

using platform::web::ByteWriter;
using W = platform::web::DisplayDiffWriter;

// An App with a panel, a button with a label child, and a diff writer over it.
struct Table {
  engine::App app;
  // The callback keeps the address of this Table, so a Table must not be copied or moved.
  W writer{[this](std::uint32_t id) { return app.objectById(id) != nullptr; }};
  ByteWriter out;
  engine::GameObject* panel = nullptr;
  engine::GameObject* button = nullptr;
  engine::GameObject* label = nullptr;

  Table() {
    app.screen() = {360, 640, 2};
    panel = &app.create("Panel");
    panel->transform() = engine::Transform::stretch();
    panel->addImage("cloth_blue");
    button = &app.create("Put_Button", panel);
    // Anchored at the middle of the bottom edge: on the 360 by 640 screen the centre is at x 180,
    // y 640 - 60 = 580.
    button->transform() = engine::Transform::at({0.5f, 1}, {0, -60}, {120, 56});
    button->addImage("button");
    button->addButton();
    label = &app.create("Label", button);
    label->transform() = engine::Transform::stretch();
    label->addText("PUT", 22);
  }

  struct Diff {
    std::vector<webtest::Removal> removed;
    std::vector<webtest::NodeUpdate> changed;
    // Returns null when the node has no update in this diff. The pointer leads into changed, so it
    // is valid only while this Diff lives and is not reassigned.
    const webtest::NodeUpdate* of(const engine::GameObject* o) const {
      for (const auto& u : changed)
        if (u.id == o->id()) return &u;
      return nullptr;
    }
  };
  // One step as the page would see it: run a frame, encode the display list, decode it again. Each
  // call moves the writer's memory on, so a call whose result is ignored still sets the baseline
  // for the next.
  Diff next() {
    app.frame(1 / 60.0f);
    // The writer is reused, so the bytes of the previous diff must go first or the reader would
    // decode them again.
    out.clear();
    writer.write(app.buildDisplayList(), out);
    Diff d;
    webtest::Reader r(out.data(), out.size());
    r.diff(d.removed, d.changed);
    EXPECT_TRUE(r.atEnd());
    return d;
  }
};

TEST(DisplayDiffWriter, FirstFrameSendsEveryNodeWithWhatDiffersFromTheDefaults) {
  Table t;
  const auto d = t.next();
  ASSERT_EQ(d.changed.size(), 3u);
  const auto* b = d.of(t.button);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->has(W::Kinds | W::Order | W::Box | W::Alpha));
  EXPECT_EQ(b->kinds, engine::kNodeImage | engine::kNodeButton);
  EXPECT_FLOAT_EQ(b->width, 120);
  EXPECT_FLOAT_EQ(b->height, 56);
  EXPECT_FLOAT_EQ(b->matrix[4], 180 - 60);  // left edge: centre minus half the width
  // Top edge: the centre at 580 minus half the height, 28, gives 552.
  EXPECT_FLOAT_EQ(b->matrix[5], 640 - 60 - 28);
  EXPECT_TRUE(b->has(W::ImageFields));
  EXPECT_EQ(b->picture, "button");
  EXPECT_TRUE(b->has(W::ButtonFields));
  EXPECT_EQ(b->label, "PUT") << "a button is named by its child's text";
  EXPECT_TRUE(b->interactable);
  EXPECT_FALSE(b->has(W::TextFields)) << "the button has no text of its own";
  EXPECT_FALSE(b->has(W::InputFields | W::VideoFields)) << "only the groups of its kinds";

  const auto* l = d.of(t.label);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text, "PUT");
  EXPECT_FLOAT_EQ(l->fontSize, 22);
  EXPECT_FALSE(l->has(W::ImageFields));
  // Order rises from parent to child, panel, button, label, so children are drawn over their
  // parents.
  EXPECT_LT(d.of(t.panel)->order, b->order);
  EXPECT_LT(b->order, l->order);
}

TEST(DisplayDiffWriter, LaterFramesSendOnlyTheGroupsThatChanged) {
  Table t;
  t.next();
  // The first diff filled the writer's memory; a second one with no change in between must be
  // empty.
  EXPECT_TRUE(t.next().changed.empty()) << "nothing moved, nothing sent";

  t.button->transform().position.x = 10;
  auto d = t.next();
  // The button and its label (which follows it) moved; the panel did not.
  ASSERT_EQ(d.changed.size(), 2u);
  // Compared for equality, not with has(), so that any extra group sent would fail.
  EXPECT_EQ(d.of(t.button)->fields, W::Box);
  EXPECT_EQ(d.of(t.label)->fields, W::Box);
  // The left edge was 120 and the button moved by 10.
  EXPECT_FLOAT_EQ(d.of(t.button)->matrix[4], 130);

  // Two changes on different nodes before a single diff; each must land in its own node's update.
  t.label->text()->text = "WAIT";
  t.button->image()->color = engine::Color::rgb(255, 0, 0, 0.5f);
  d = t.next();
  ASSERT_EQ(d.changed.size(), 2u);
  EXPECT_EQ(d.of(t.label)->fields, W::TextFields);
  EXPECT_EQ(d.of(t.label)->text, "WAIT");
  // The label's text names the button, so its accessible name changes with it.
  EXPECT_EQ(d.of(t.button)->fields, W::ImageFields | W::ButtonFields);
  EXPECT_EQ(d.of(t.button)->label, "WAIT");
  // Colour channels travel as 0 to 1, so 255 arrives as 1.
  EXPECT_FLOAT_EQ(d.of(t.button)->imageColor[0], 1);
  EXPECT_FLOAT_EQ(d.of(t.button)->imageColor[3], 0.5f);

  // A disabled image leaves the node in place but takes the image bit out of its kinds, so only
  // the button bit remains.
  t.button->image()->enabled = false;
  d = t.next();
  EXPECT_TRUE(d.of(t.button)->has(W::Kinds));
  EXPECT_EQ(d.of(t.button)->kinds, engine::kNodeButton);
}

TEST(DisplayDiffWriter, AHiddenNodeIsKeptAndComesBackWithOnlyWhatChangedMeanwhile) {
  Table t;
  t.next();
  t.button->setActive(false);
  // This diff must run while the button is hidden; otherwise the writer would never see it leave
  // the list.
  t.next();
  t.button->setActive(true);
  auto same = t.next();
  ASSERT_EQ(same.changed.size(), 2u) << "shown again unchanged: sent all the same, to be shown";
  // An update with no field groups still has a meaning: show the node again as it was.
  EXPECT_EQ(same.of(t.button)->fields, 0);
  EXPECT_EQ(same.of(t.label)->fields, 0);

  t.button->setActive(false);
  auto d = t.next();
  ASSERT_EQ(d.removed.size(), 2u);
  for (const auto& r : d.removed) EXPECT_FALSE(r.gone) << "hidden, not destroyed";
  // Hiding the button takes its label out of the list as well, hence two.
  EXPECT_EQ(t.writer.hiddenNodes(), 2u);

  // Changed while hidden, so it must be compared with what was sent before hiding. Back on screen,
  // the label sends its text and the button its accessible name.
  t.label->text()->text = "GO";
  t.button->setActive(true);
  d = t.next();
  EXPECT_TRUE(d.removed.empty());
  ASSERT_EQ(d.changed.size(), 2u);
  EXPECT_EQ(d.of(t.label)->fields, W::TextFields);
  EXPECT_EQ(d.of(t.button)->fields, W::ButtonFields);
  EXPECT_EQ(t.writer.hiddenNodes(), 0u);
}

TEST(DisplayDiffWriter, DestroyedNodesAreDroppedAndForgottenEvenWhenHidden) {
  Table t;
  t.next();
  // Hidden first, so that the label is already absent from the display list when its parent is
  // destroyed.
  t.label->setActive(false);
  t.next();
  EXPECT_EQ(t.writer.knownNodes(), 3u);

  // The hidden label goes with its button; the engine no longer lists the label at all.
  t.button->destroy();
  const auto d = t.next();
  // The label's removal can't come from comparing lists, since it had left them earlier; the
  // writer has to ask whether each hidden id still exists.
  ASSERT_EQ(d.removed.size(), 2u);
  for (const auto& r : d.removed) EXPECT_TRUE(r.gone);
  // Only the panel is left.
  EXPECT_EQ(t.writer.knownNodes(), 1u);
  EXPECT_EQ(t.writer.hiddenNodes(), 0u);
  EXPECT_TRUE(t.next().removed.empty()) << "dropped once only";
}

TEST(DisplayDiffWriter, AFreshObjectAfterASceneLoadIsSentWhole) {
  engine::App app;
  // The scene builds an identical card on each load, so only the id tells the two cards apart.
  app.scenes().add("A", 0, [](engine::App& a) { a.create("Card").addImage("card_QS"); });
  W writer([&app](std::uint32_t id) { return app.objectById(id) != nullptr; });
  ByteWriter out;
  auto diff = [&] {
    app.frame(1 / 60.0f);
    out.clear();
    writer.write(app.buildDisplayList(), out);
    Table::Diff d;
    webtest::Reader r(out.data(), out.size());
    r.diff(d.removed, d.changed);
    return d;
  };
  app.loadScene("A");
  auto first = diff();
  ASSERT_EQ(first.changed.size(), 1u);
  app.loadScene("A");
  auto second = diff();
  ASSERT_EQ(second.removed.size(), 1u);
  EXPECT_TRUE(second.removed[0].gone);
  ASSERT_EQ(second.changed.size(), 1u);
  // The picture is the same as before, yet it has to be sent: what was remembered under the old id
  // must not be applied to the new one.
  EXPECT_NE(second.changed[0].id, first.changed[0].id);
  EXPECT_EQ(second.changed[0].picture, "card_QS") << "a new id starts from the defaults";
}

// The player types into the page's field and the game empties it before the next diff (the
// field hidden meanwhile, or cleared in the same frames): the empty text still goes out,
// since the page's field holds the typing.
TEST(DisplayDiffWriter, AFieldTypedOnThePageAndEmptiedByTheGameIsSentEmpty) {
  for (bool hiddenMeanwhile : {false, true}) {
    SCOPED_TRACE(hiddenMeanwhile ? "hidden meanwhile" : "shown all along");
    engine::App app;
    auto& field = app.create("RoomNumberField");
    field.addInputField();
    W writer([&app](std::uint32_t id) { return app.objectById(id) != nullptr; });
    // Takes the diff without running a frame, so only the test's own calls change the field.
    auto diff = [&] {
      ByteWriter out;
      writer.write(app.buildDisplayList(), out);
      std::vector<webtest::Removal> removed;
      std::vector<webtest::NodeUpdate> changed;
      webtest::Reader(out.data(), out.size()).diff(removed, changed);
      return changed;
    };
    diff();
    // Tells the writer what the page's field now holds. Without it the writer would compare the
    // empty text with the empty text it sent first, see no change, and leave 12345 standing on the
    // page.
    writer.typedOnPage(field.id(), "12345");
    field.inputField()->type("12345");
    if (hiddenMeanwhile) {
      field.setActive(false);
      // Lets the writer record the field as hidden, so the emptied text has to survive the hide
      // and show path too.
      diff();
      field.setActive(true);
    }
    field.inputField()->text.clear();
    const auto changed = diff();
    ASSERT_EQ(changed.size(), 1u);
    ASSERT_TRUE(changed[0].has(W::InputFields));
    EXPECT_EQ(changed[0].inputText, "");
  }
}

TEST(DisplayDiffWriter, InputFieldsCarryTheirTextLimitAndPlaceholder) {
  engine::App app;
  auto& field = app.create("NameField");
  auto& input = field.addInputField();
  input.placeholder = "Your name";
  input.characterLimit = 12;
  input.numeric = true;
  W writer([&app](std::uint32_t id) { return app.objectById(id) != nullptr; });
  ByteWriter out;
  writer.write(app.buildDisplayList(), out);
  std::vector<webtest::Removal> removed;
  std::vector<webtest::NodeUpdate> changed;
  webtest::Reader(out.data(), out.size()).diff(removed, changed);
  ASSERT_EQ(changed.size(), 1u);
  // An input field alone sets just the input bit; with no button on the object, the button group
  // is left out below.
  EXPECT_EQ(changed[0].kinds, engine::kNodeInput);
  EXPECT_EQ(changed[0].placeholder, "Your name");
  EXPECT_EQ(changed[0].characterLimit, 12);
  EXPECT_TRUE(changed[0].numeric);
  EXPECT_TRUE(changed[0].interactable);
  EXPECT_FALSE(changed[0].has(W::ButtonFields));
}

// The turn glow's pulse goes to the page once, as a loop in the page's seconds, and then
// nothing for it frame after frame; a frozen clock takes it back.
TEST(DisplayDiffWriter, ALoopGoesOnceInThePagesSecondsAndLeavesWhenTheClockStops) {
  Table t;
  t.writer.setClockRate(2);  // ?speed=2
  engine::GameObject& glow = t.app.create("TurnGlow", t.panel);
  glow.addImage("button_round");
  engine::Animator& a = glow.addAnimator();
  // The two states name each other as the next one, which makes a closed loop: alpha 1 to 0.6,
  // then back to 1, 0.6 game seconds each way.
  a.addState({"Pulse", 0.6f, "Back", {engine::TweenKind::Fade, {1, 0}, {0.6f, 0}, true}});
  a.addState({"Back", 0.6f, "Pulse", {engine::TweenKind::Fade, {0.6f, 0}, {1, 0}, true}});
  const auto first = t.next();
  const webtest::NodeUpdate* u = first.of(&glow);
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(u->has(W::LoopFields));
  EXPECT_EQ(u->loopKind, static_cast<std::uint8_t>(engine::TweenKind::Fade));
  ASSERT_EQ(u->loopSteps.size(), 2u);
  EXPECT_FLOAT_EQ(u->loopSteps[0].seconds, 0.3f) << "0.6 game seconds at twice the speed";
  // fromTo holds the start pair and then the end pair, so index 2 is the alpha the first step ends
  // on.
  EXPECT_FLOAT_EQ(u->loopSteps[0].fromTo[2], 0.6f);
  EXPECT_TRUE(u->loopSteps[1].easeOut);
  EXPECT_FLOAT_EQ(u->loopPivot[0], 0.5f);
  EXPECT_FLOAT_EQ(u->alpha, 1);
  // 90 frames of 1/60 s are 1.5 game seconds, more than the 1.2 of a full loop, so neither the
  // change of state nor the restart may send anything.
  for (int i = 0; i < 90; ++i) EXPECT_EQ(t.next().of(&glow), nullptr) << "frame " << i;
  t.app.setTimeScale(0);
  const auto frozen = t.next();
  const webtest::NodeUpdate* f = frozen.of(&glow);
  ASSERT_NE(f, nullptr) << "the loop stops with the clock";
  EXPECT_TRUE(f->has(W::LoopFields));
  // Kind 0 withdraws the loop. The alpha must come with it, since the page had been working out
  // the fade itself.
  EXPECT_EQ(f->loopKind, 0);
  EXPECT_TRUE(f->has(W::Alpha)) << "the pose where it stood";
}

}  // namespace
