/*
 * Checks coroutine sequences that belong to a component: when they start, what wakes them and what
 * ends them. Small components expose a begin method that starts a private coroutine, and the tests
 * step frames and read the marks or counters it leaves. Timed waits follow the scaled clock, while
 * waits for a frame or a condition are looked at once per frame. Hiding or destroying the owner
 * ends its sequences, and the later tests count live guards and running sequences to show that
 * their frames are released.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine_fixture.h"

using engine::App;
using engine::Component;
using engine::Sequence;
using enginetest::run;

namespace {

// Records the clock at each step of a sequence: start, after wait(1), after wait(0.5).
class Stepper : public Component {
 public:
  std::vector<double> marks;
  // The body runs up to its first wait before startSequence returns, so the first mark is there as
  // soon as begin() is done.
  void begin() { startSequence(body()); }

 private:
  Sequence body() {
    marks.push_back(app().time());
    co_await engine::wait(1.0);
    marks.push_back(app().time());
    co_await engine::wait(0.5);
    marks.push_back(app().time());
  }
};

TEST(Sequence, StartingRunsToTheFirstWaitAtOnce) {
  App app;
  auto& s = app.create("o").addComponent<Stepper>();
  s.begin();
  ASSERT_EQ(s.marks.size(), 1u);
  EXPECT_EQ(s.runningSequences(), 1);
}

TEST(Sequence, WaitsRunOnTheScaledClock) {
  App app;
  auto& s = app.create("o").addComponent<Stepper>();
  s.begin();
  // Nine frames of 0.1, one short of the first wait's full second.
  run(app, 0.9);
  EXPECT_EQ(s.marks.size(), 1u);
  app.frame(0.1f);  // t = 1.0
  ASSERT_EQ(s.marks.size(), 2u);
  EXPECT_NEAR(s.marks[1], 1.0, 1e-6);
  run(app, 0.5);
  ASSERT_EQ(s.marks.size(), 3u);
  EXPECT_NEAR(s.marks[2], 1.5, 1e-6);
  EXPECT_EQ(s.runningSequences(), 0);
}

TEST(Sequence, FrozenClockHoldsWaitsButNotFrames) {
  App app;
  enginetest::Probe* probe = &app.create("p").addComponent<enginetest::Probe>();
  auto& s = app.create("o").addComponent<Stepper>();
  s.begin();
  run(app, 0.5);
  app.setTimeScale(0);
  const int updatesBefore = probe->updates;
  // A hundred frames pass, yet the scaled clock stays at 0.5.
  run(app, 10);
  EXPECT_EQ(s.marks.size(), 1u) << "a wait stands still while time is frozen";
  EXPECT_EQ(probe->updates - updatesBefore, 100) << "per-frame steps go on";
  EXPECT_FLOAT_EQ(app.deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(app.unscaledDeltaTime(), 0.1f);
  app.setTimeScale(1);
  // The half second from before the freeze still counts: 0.5 + 0.5 completes wait(1.0).
  run(app, 0.5);
  EXPECT_EQ(s.marks.size(), 2u);
}

TEST(Sequence, TimeScaleTakesEffectFromTheNextFrame) {
  App app;
  app.frame(0.1f);
  app.setTimeScale(2);
  // The current frame's step was fixed when the frame ran, so the new scale shows only in the next
  // one: 0.1 * 2 = 0.2.
  EXPECT_FLOAT_EQ(app.deltaTime(), 0.1f);
  app.frame(0.1f);
  EXPECT_FLOAT_EQ(app.deltaTime(), 0.2f);
}

class Waiter : public Component {
 public:
  bool flag = false;
  int frames = 0;
  std::vector<std::string> log;
  void begin() { startSequence(body()); }
  void beginFrames() { startSequence(frameCounter()); }

 private:
  Sequence body() {
    // The condition reads the flag through this each time it is asked, so a test can flip it from
    // outside.
    co_await engine::waitUntil([this] { return flag; });
    log.push_back("flag");
  }
  Sequence frameCounter() {
    // The wait inside the loop hands control back; without it, starting this sequence would never
    // return.
    for (;;) {
      ++frames;
      co_await engine::nextFrame();
    }
  }
};

TEST(Sequence, WaitUntilChecksOncePerFrameAndPassesAtOnceWhenTrue) {
  App app;
  auto& w = app.create("o").addComponent<Waiter>();
  w.begin();
  run(app, 1);
  EXPECT_TRUE(w.log.empty());
  w.flag = true;
  app.frame(0.1f);
  EXPECT_EQ(w.log.size(), 1u);
  w.log.clear();
  w.begin();  // already true: no wait
  EXPECT_EQ(w.log.size(), 1u);
}

TEST(Sequence, NextFrameResumesOncePerFrame) {
  App app;
  auto& w = app.create("o").addComponent<Waiter>();
  w.beginFrames();
  EXPECT_EQ(w.frames, 1);
  run(app, 0.5);
  // One count from the start itself and one for each of the five frames.
  EXPECT_EQ(w.frames, 6);
}

TEST(Sequence, HidingTheObjectEndsItsSequencesForGood) {
  App app;
  auto& obj = app.create("o");
  auto& s = obj.addComponent<Stepper>();
  s.begin();
  obj.setActive(false);
  EXPECT_EQ(s.runningSequences(), 0);
  obj.setActive(true);
  run(app, 3);
  EXPECT_EQ(s.marks.size(), 1u) << "a hidden object's sequence never resumes";
}

TEST(Sequence, HidingAParentEndsTheChildsSequences) {
  App app;
  auto& parent = app.create("parent");
  auto& s = app.create("child", &parent).addComponent<Stepper>();
  s.begin();
  parent.setActive(false);
  EXPECT_EQ(s.runningSequences(), 0);
}

TEST(Sequence, CannotStartOnAHiddenObject) {
  App app;
  auto& obj = app.create("o");
  auto& s = obj.addComponent<Stepper>();
  obj.setActive(false);
  s.begin();
  // Not even the step before the first wait has run.
  EXPECT_TRUE(s.marks.empty());
  EXPECT_EQ(s.runningSequences(), 0);
}

// Counts how many of its guards are alive: a guard lives in a sequence's frame.
struct Guard {
  int* alive;
  explicit Guard(int* a) : alive(a) { ++*alive; }
  ~Guard() { --*alive; }
};

class SelfHider : public Component {
 public:
  int alive = 0;
  int afterHide = 0;
  int resumedAgain = 0;
  void begin() { startSequence(body()); }

 private:
  Sequence body() {
    // The guard lives in the coroutine's frame, so alive falls back to 0 when that frame is
    // destroyed, even if the body never reaches its end.
    Guard g(&alive);
    co_await engine::wait(0.2);
    gameObject().setActive(false);  // ends this very sequence at its next wait
    ++afterHide;
    co_await engine::wait(0.2);
    ++resumedAgain;
  }
};

TEST(Sequence, ASequenceThatHidesItsOwnObjectEndsAtItsNextWait) {
  App app;
  auto& s = app.create("o").addComponent<SelfHider>();
  s.begin();
  EXPECT_EQ(s.alive, 1);
  // Ten frames are far more than the two waits of 0.2 need, so a second resume that is missing was
  // not just late.
  run(app, 1);
  EXPECT_EQ(s.afterHide, 1);
  EXPECT_EQ(s.resumedAgain, 0);
  EXPECT_EQ(s.alive, 0) << "its locals were destroyed";
}

TEST(Sequence, DestroyedObjectsSequencesNeverRunAgain) {
  App app;
  auto& obj = app.create("o");
  auto& s = obj.addComponent<SelfHider>();
  s.begin();
  int* alive = &s.alive;  // the component dies with the object; read its counter first
  EXPECT_EQ(*alive, 1);
  obj.destroy();
  EXPECT_EQ(app.scheduler().running(), 1u) << "destruction waits for the end of the frame";
  app.frame(0.1f);
  EXPECT_EQ(app.scheduler().running(), 0u);
  // Two seconds go well past the 0.2 wait, so a sequence left behind would have woken by now.
  run(app, 2);  // the sanitizer run proves nothing touches the freed component
}

TEST(Sequence, AnOwnerDestroyedWhileItsSequenceWaitsReleasesItsFrame) {
  // Many short-lived objects, each with a waiting sequence: the scheduler's slots get reused.
  App app;
  // Each round lasts two frames, 0.2 seconds in all, so the owner dies while wait(1.0) is still
  // pending. A sequence left over from each round would make the final count 50.
  for (int round = 0; round < 50; ++round) {
    auto& obj = app.create("o");
    obj.addComponent<Stepper>().begin();
    app.frame(0.1f);
    obj.destroy();
    app.frame(0.1f);
  }
  EXPECT_EQ(app.scheduler().running(), 0u);
}

}  // namespace
