/*
 * Checks the engine's buttons, input fields and animators. Player input is queued by object id and
 * delivered in the next frame, where a hidden or locked widget turns it away, while a click made
 * from code takes effect at once. Animators are first stepped by hand and then through an App,
 * which shows how the time scale and hiding decide whether their states move on.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

using engine::App;

namespace {

TEST(Button, PlayerPressesNeedAShownButtonThatAcceptsPressesButClicksFromCodeDoNot) {
  App app;
  auto& obj = app.create("b");
  auto& button = obj.addButton();
  int clicks = 0;
  button.addListener([&] { ++clicks; });
  struct Case {
    bool shown, interactable;
    int expected;
  };
  for (const Case c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    clicks = 0;
    obj.setActive(c.shown);
    button.interactable = c.interactable;
    app.pressButton(obj.id());
    EXPECT_EQ(clicks, 0) << "presses arrive with the next frame";
    app.frame(0.1f);
    EXPECT_EQ(clicks, c.expected) << c.shown << c.interactable;
    // click() skips both checks and adds one to whatever the press gave: 1 becomes 2 for the
    // usable button, 0 becomes 1 for the other two.
    button.click();
    EXPECT_EQ(clicks, c.expected + 1);
  }
}

TEST(Button, AHandlerThatAddsHandlersDoesNotRunThemInTheSameClick) {
  engine::Button b;
  int later = 0;
  // The first click adds a handler. The second runs it and adds another, so later ends at 1 and
  // not 2.
  b.addListener([&] { b.addListener([&] { ++later; }); });
  b.click();
  EXPECT_EQ(later, 0);
  b.click();
  EXPECT_EQ(later, 1);
}

TEST(InputField, TypedTextIsCutToTheLimitInWholeCharacters) {
  App app;
  auto& obj = app.create("Name");
  auto& field = obj.addInputField();
  // The limit counts characters, not bytes: "Zoë" is three characters but four bytes in UTF-8, and
  // a cut after three bytes would split the ë.
  field.characterLimit = 3;
  std::string changed;
  field.onValueChanged = [&](const std::string& s) { changed = s; };
  app.typeText(obj.id(), "Zoë!");
  app.frame(0.1f);
  EXPECT_EQ(field.text, "Zoë");
  EXPECT_EQ(changed, "Zoë");
  app.typeText(987654, "nobody");  // an unknown object is ignored
  app.frame(0.1f);
}

TEST(InputField, EnterReachesAShownFieldThatTakesInputOnlyAfterTheTextTypedBeforeIt) {
  App app;
  auto& obj = app.create("Name");
  auto& field = obj.addInputField();
  std::vector<std::string> submitted;
  // The text is read at the moment of the submit, so the order of the two queued events shows in
  // what is recorded.
  field.onSubmit = [&] { submitted.push_back(field.text); };
  app.typeText(obj.id(), "Mo");
  app.submitInput(obj.id());
  app.frame(0.1f);
  EXPECT_EQ(submitted, std::vector<std::string>{"Mo"}) << "the typing first, then Enter";
  // The field is first locked but shown, then unlocked but hidden, so each refusal has a single
  // cause.
  field.interactable = false;
  app.submitInput(obj.id());
  app.frame(0.1f);
  field.interactable = true;
  obj.setActive(false);
  app.submitInput(obj.id());
  app.frame(0.1f);
  app.submitInput(987654);  // an unknown object is ignored
  app.frame(0.1f);
  EXPECT_EQ(submitted.size(), 1u) << "neither a locked nor a hidden field submits";
}

TEST(Animator, TriggersMoveBetweenStatesAndTimedStatesMoveOn) {
  engine::Animator a;
  a.addState({"Idle", 0, "", {}});
  // Done lasts half a second and then goes on to Idle, moving from 0 to -100 on the way.
  a.addState({"Done", 0.5f, "Idle", {engine::TweenKind::Move, {0, 0}, {0, -100}, false}});
  a.addTransition({"", "Done", "Done"});
  EXPECT_EQ(a.currentState(), "Idle");
  a.advance(0.1f);
  EXPECT_EQ(a.currentState(), "Idle");
  a.setTrigger("Done");
  // The trigger is taken at once and the whole 0.25 counts towards Done, which is half its length,
  // hence the offset of -50 below.
  a.advance(0.25f);
  EXPECT_EQ(a.currentState(), "Done");
  EXPECT_FALSE(a.isTriggerSet("Done")) << "the transition took the trigger";
  EXPECT_FLOAT_EQ(a.pose().offset.y, -50);
  a.advance(0.25f);
  EXPECT_EQ(a.currentState(), "Idle");
  a.setTrigger("Unused");
  a.resetTrigger("Unused");
  EXPECT_FALSE(a.isTriggerSet("Unused"));
}

TEST(Animator, LayersHaveTheirOwnCurrentState) {
  engine::Animator a;
  a.addState({"Base", 0, "", {}});
  const int layer = a.addLayer();
  a.addState({"Hidden", 0, "", {}}, layer);
  a.addState({"Count", 1, "", {}}, layer);
  a.addTransition({"Hidden", "Count", "Count"}, layer);
  // The trigger is set for the animator as a whole, but only the added layer has a transition that
  // uses it.
  a.setTrigger("Count");
  a.advance(0.1f);
  EXPECT_EQ(a.currentState(0), "Base");
  EXPECT_EQ(a.currentState(layer), "Count");
  EXPECT_EQ(a.currentState(9), "");
}

TEST(Animator, AdvancesOnTheScaledClockOnlyWhileShown) {
  App app;
  auto& obj = app.create("o");
  auto& a = obj.addAnimator();
  a.addState({"A", 1.0f, "B", {}});
  a.addState({"B", 0, "", {}});
  app.setTimeScale(0);
  // Twice the length of A, so it would have moved on to B had its time been running.
  enginetest::run(app, 2);
  EXPECT_EQ(a.currentState(), "A");
  app.setTimeScale(1);
  obj.setActive(false);
  enginetest::run(app, 2);
  EXPECT_EQ(a.currentState(), "A");
  obj.setActive(true);
  // A starts its full second only now; the extra frame leaves room for rounding.
  enginetest::run(app, 1.1);
  EXPECT_EQ(a.currentState(), "B");
}

TEST(Animator, AnUnscaledAnimatorRunsWhileTheClockIsFrozen) {
  App app;
  auto& a = app.create("banner").addAnimator();
  a.addState({"Show", 1.0f, "Shown", {}});
  a.addState({"Shown", 0, "", {}});
  a.unscaledTime = true;
  app.setTimeScale(0);
  enginetest::run(app, 1.1);
  EXPECT_EQ(a.currentState(), "Shown");
}

}  // namespace
