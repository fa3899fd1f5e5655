/*
 * Checks that App objects share no state and that a frame runs its phases in a fixed order. The
 * order tests hand one journal to hooks, events, probes and sequences, which append to it as they
 * run, so a single comparison covers order and count together.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

using engine::App;
using enginetest::Probe;

namespace {

TEST(App, TwoPhonesInOneProcessShareNothing) {
  App a(1), b(1);
  a.scenes().add("S", 0, [](App& app) { app.create("Thing").addComponent<Probe>(); });
  a.loadScene("S");
  a.frame(0.1f);
  a.setTimeScale(0);
  auto* probe = a.find("Thing")->getComponent<Probe>();
  a.publish<Probe>(probe);
  b.frame(0.5f);
  EXPECT_EQ(b.find("Thing"), nullptr);
  EXPECT_EQ(b.instance<Probe>(), nullptr);
  EXPECT_FLOAT_EQ(b.timeScale(), 1.0f);
  EXPECT_DOUBLE_EQ(b.time(), 0.5);
  EXPECT_EQ(a.random().next(), b.random().next()) << "same seed, separate generators";
  a.random().next();
  // a has drawn once more than b, so its third number is compared with b's second.
  EXPECT_NE(a.random().next(), b.random().next());
}

TEST(App, AFrameRunsEventsStartsStepsThenSequences) {
  App app;
  std::vector<std::string> journal;
  struct Seq : engine::Component {
    std::vector<std::string>* journal = nullptr;
    void go() { startSequence(body()); }
    engine::Sequence body() {
      // The wait puts the journal entry in the frame's sequence phase instead of inside go().
      co_await engine::nextFrame();
      journal->push_back("sequence");
    }
  };
  auto& obj = app.create("o");
  auto& p = obj.addComponent<Probe>();
  p.journal = &journal;
  auto& s = obj.addComponent<Seq>();
  s.journal = &journal;
  s.go();
  // Posted before the hook is added, yet expected after it: the phase decides, not the
  // registration.
  app.post([&] { journal.push_back("event"); });
  app.addFrameHook(App::Phase::FrameStart, [&] { journal.push_back("hook"); });
  app.frame(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"hook", "event", "probe:start", "probe:update", "sequence"}));
}

TEST(App, SceneStartedHooksRunOncePerLoadAfterTheNewScenesStartSteps) {
  App app;
  std::vector<std::string> journal;
  app.scenes().add("S", 0, [&](App& a) {
    auto& p = a.create("Thing").addComponent<Probe>();
    p.journal = &journal;
  });
  app.addFrameHook(App::Phase::SceneStarted, [&] { journal.push_back("scene started " + app.activeScene().name); });
  app.frame(0.1f);
  EXPECT_TRUE(journal.empty()) << "no scene, no hook";

  app.loadScene("S");
  app.frame(0.1f);  // the load is applied at the end of this frame
  // The builder sets the journal after addComponent(), so this entry also shows that showing waits
  // for the builder.
  EXPECT_EQ(journal, (std::vector<std::string>{"probe:shown"}));
  app.frame(0.1f);
  app.frame(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"probe:shown", "probe:start", "scene started S", "probe:update",
                                               "probe:update"}));

  journal.clear();
  app.loadScene("S");
  app.frame(0.1f);
  app.frame(0.1f);
  // The old scene still steps in the frame of the load; the new one replaces it at the end.
  EXPECT_EQ(journal, (std::vector<std::string>{"probe:update", "probe:hidden", "probe:shown", "probe:start", "scene started S",
                                               "probe:update"}));
}

}  // namespace
