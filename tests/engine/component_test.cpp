/*
 * Checks when components are shown, started, stepped and destroyed. Probe counts these calls, can
 * write them to a journal and runs a callback in its step, which lets a test add or destroy
 * objects in the middle of a frame. Frames are driven by hand, so the expected counts follow from
 * the frames run.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

using engine::App;
using enginetest::Probe;

namespace {

TEST(Component, StartRunsOnceBeforeTheFirstUpdate) {
  App app;
  std::vector<std::string> journal;
  auto& p = app.create("o").addComponent<Probe>();
  p.journal = &journal;
  app.frame(0.1f);
  app.frame(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"probe:start", "probe:update", "probe:update"}));
}

TEST(Component, OnShownRunsAtCreationAndEachTimeTheObjectIsShownAgain) {
  App app;
  auto& parent = app.create("parent");
  auto& child = app.create("child", &parent);
  auto& p = child.addComponent<Probe>();
  EXPECT_EQ(p.shows, 1);
  parent.setActive(false);
  EXPECT_EQ(p.hides, 1);
  // Hidden by its own flag as well, so showing the parent alone must not count as a show.
  child.setActive(false);
  parent.setActive(true);
  EXPECT_EQ(p.shows, 1) << "the child itself is still hidden";
  child.setActive(true);
  EXPECT_EQ(p.shows, 2);
  child.setActive(true);
  EXPECT_EQ(p.shows, 2) << "showing a shown object is no change";
}

TEST(Component, HiddenComponentsNeitherStartNorStep) {
  App app;
  auto& obj = app.create("o");
  auto& p = obj.addComponent<Probe>();
  obj.setActive(false);
  enginetest::run(app, 1);
  EXPECT_EQ(p.starts, 0);
  EXPECT_EQ(p.updates, 0);
  obj.setActive(true);
  app.frame(0.1f);
  EXPECT_EQ(p.starts, 1);
  EXPECT_EQ(p.updates, 1);
}

TEST(Component, PerFrameStepsRunInCreationOrder) {
  App app;
  std::vector<std::string> journal;
  for (const char* name : {"a", "b", "c"}) {
    auto& p = app.create(name).addComponent<Probe>();
    p.label = name;
    p.journal = &journal;
  }
  app.frame(0.1f);
  // Drops the first frame's starts, leaving one plain round of steps to compare.
  journal.clear();
  app.frame(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:update", "b:update", "c:update"}));
}

TEST(Component, AComponentAddedDuringAStepStartsAndStepsFromTheNextFrame) {
  App app;
  Probe* added = nullptr;
  auto& spawner = app.create("spawner").addComponent<Probe>();
  spawner.onUpdate = [&](Probe& self) {
    // Spawns once; without the check the second frame would add another probe and leave the
    // pointer on that one.
    if (!added) added = &app.create("spawned").addComponent<Probe>();
  };
  app.frame(0.1f);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->updates, 0);
  app.frame(0.1f);
  EXPECT_EQ(added->starts, 1);
  EXPECT_EQ(added->updates, 1);
}

TEST(Component, DestroyTakesEffectAtTheEndOfTheFrame) {
  App app;
  auto& victim = app.create("victim");
  auto& vp = victim.addComponent<Probe>();
  engine::ObjectRef ref(&victim);
  auto& killer = app.create("killer").addComponent<Probe>();
  killer.onUpdate = [&](Probe&) {
    if (ref) ref->destroy();
  };
  // -1 means the later step never found the victim, which differs from finding it with no updates.
  int victimUpdatesSeenByLaterStep = -1;
  // Created after the killer, so its step runs when destroy() has already been called in the same
  // frame.
  auto& later = app.create("later").addComponent<Probe>();
  later.onUpdate = [&](Probe&) {
    if (ref) victimUpdatesSeenByLaterStep = ref->getComponent<Probe>()->updates;
  };
  (void)vp;
  app.frame(0.1f);
  EXPECT_EQ(victimUpdatesSeenByLaterStep, 1) << "still there for the rest of the frame";
  EXPECT_FALSE(ref) << "gone after the frame";
  EXPECT_EQ(app.find("victim"), nullptr);
}

TEST(Component, UpdateOnlyComponentsAreIteratedAndOthersStillStart) {
  // Leaves update() alone, so the start must not depend on a component having a per-frame step.
  struct StartOnly : engine::Component {
    int starts = 0;
    void start() override { ++starts; }
  };
  App app;
  auto& s = app.create("o").addComponent<StartOnly>();
  app.frame(0.1f);
  EXPECT_EQ(s.starts, 1);
}

}  // namespace
