/*
 * Frame-stepped tests that pin down the delays of three small components: the half-second wait
 * before MeEnable clicks its own button, the two seconds a Button_Click popup stays up, and the
 * 1.4 s that OneScript gives a notice. They build a bare App, show or hide objects by hand and
 * step simulated time with run. Checks sit close to both sides of a deadline, so a drift of a few
 * frames fails them.
 */
#include <gtest/gtest.h>

#include "services/button_click.h"
#include "services/me_enable.h"
#include "services/one_script.h"

using engine::App;

namespace {

constexpr float kDt = 0.05f;

// Rounds to whole frames: 0.45 / 0.05f comes out just under 9, and adding 0.5 before the cast
// gives 9 frames where plain truncation would give 8.
void run(App& app, double seconds) {
  const int frames = static_cast<int>(seconds / kDt + 0.5);
  for (int i = 0; i < frames; ++i) app.frame(kDt);
}

TEST(MeEnable, ClicksOnceHalfASecondAfterEachShowing) {
  App app;
  auto& put = app.create("PutButton");
  int clicks = 0;
  put.addButton().addListener([&] { ++clicks; });
  put.setActive(false);
  put.addComponent<services::MeEnable>();
  put.setActive(true);
  run(app, 0.45);
  EXPECT_EQ(clicks, 0);
  run(app, 0.05);
  EXPECT_EQ(clicks, 1);
  run(app, 3);
  EXPECT_EQ(clicks, 1) << "once per showing";
}

TEST(MeEnable, HidingDuringTheWaitCancelsTheClickAndShowingAgainStartsAnewWait) {
  App app;
  auto& put = app.create("PutButton");
  int clicks = 0;
  put.addButton().addListener([&] { ++clicks; });
  put.addComponent<services::MeEnable>();
  run(app, 0.3);
  put.setActive(false);
  run(app, 1);
  EXPECT_EQ(clicks, 0);
  put.setActive(true);
  // A wait that resumed would have only 0.2 s left and would click in here.
  run(app, 0.45);
  EXPECT_EQ(clicks, 0);
  run(app, 0.05);
  EXPECT_EQ(clicks, 1);
}

TEST(MeEnable, TheClickWaitsWhileTheClockIsFrozen) {
  App app;
  auto& put = app.create("PutButton");
  int clicks = 0;
  put.addButton().addListener([&] { ++clicks; });
  put.addComponent<services::MeEnable>();
  app.setTimeScale(0);
  run(app, 5);
  EXPECT_EQ(clicks, 0);
  app.setTimeScale(1);
  run(app, 0.55);
  EXPECT_EQ(clicks, 1);
}

TEST(Button_Click, APopupShownAgainStaysAFullTwoSecondsFromTheNewShowing) {
  App app;
  auto& popup = app.create("Popup");
  popup.addComponent<services::Button_Click>();
  run(app, 1.5);
  popup.setActive(false);  // hidden by other means
  popup.setActive(true);
  // 1.5 s had already passed, so a timer left from the first showing would hide the popup 0.5 s
  // into this run.
  run(app, 1.9);
  EXPECT_TRUE(popup.activeSelf());
  run(app, 0.1);
  EXPECT_FALSE(popup.activeSelf());
}

struct Notices {
  App app;
  engine::GameObject* group;
  Notices() {
    group = &app.create("Notices");
    // The six children start hidden, so a test shows just the notices it needs.
    for (int i = 0; i < 6; ++i) app.create(std::string("n").append(std::to_string(i)), group).setActive(false);
    group->addComponent<services::OneScript>();
  }
  engine::GameObject* child(int i) { return group->child(static_cast<std::size_t>(i)); }
};

TEST(OneScript, HandlesOneNoticeAtATimeInChildOrder) {
  Notices n;
  n.child(3)->setActive(true);
  n.child(5)->setActive(true);
  run(n.app, 1.35);
  EXPECT_TRUE(n.child(3)->activeSelf());
  run(n.app, 0.1);
  EXPECT_FALSE(n.child(3)->activeSelf()) << "child 3 goes after 1.4 s";
  EXPECT_TRUE(n.child(5)->activeSelf()) << "child 5 waited its turn";
  run(n.app, 1.3);
  EXPECT_TRUE(n.child(5)->activeSelf());
  run(n.app, 0.2);
  EXPECT_FALSE(n.child(5)->activeSelf()) << "about 1.4 s after child 3";
}

TEST(OneScript, AChildShownAgainSoonAfterIsHiddenAgainAtOnce) {
  Notices n;
  n.child(4)->setActive(true);
  run(n.app, 1.45);
  ASSERT_FALSE(n.child(4)->activeSelf());
  // Showing it again does not earn another 1.4 s; two frames later it is gone.
  n.child(4)->setActive(true);
  run(n.app, 0.1);
  EXPECT_FALSE(n.child(4)->activeSelf()) << "the later sequences still run";
}

TEST(OneScript, OtherChildrenAreLeftAlone) {
  Notices n;
  for (int i : {0, 1, 2}) n.child(i)->setActive(true);
  run(n.app, 3);
  for (int i : {0, 1, 2}) EXPECT_TRUE(n.child(i)->activeSelf());
}

}  // namespace
