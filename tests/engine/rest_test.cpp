// When an App next has something to do by itself (what lets a screen rest between frames), and
// the looping animations it hands to the renderer whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine_fixture.h"
#include "platform/engine/recording_audio_sink.h"

namespace {

using engine::AnimState;
using engine::App;
using engine::TweenKind;

// Marks a case in which the App has nothing to do by itself, however long it is left alone.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Runs one sequence from start(). A test sets body after addComponent returns, which is early
// enough because start() comes with the next frame. With quiet set, the sequence still runs but
// its waits are left out of secondsUntilDue().
class Waits : public engine::Component {
 public:
  std::function<engine::Sequence(Waits&)> body;
  bool quiet = false;
  void start() override {
    if (quiet) startQuietSequence(body(*this));
    else startSequence(body(*this));
  }
};

engine::Sequence waitSeconds(double s) { co_await engine::wait(s); }

// Builds a state that lasts seconds and then moves on to the state named next. Without a tween
// kind it changes nothing on screen, which lets a case test the timing alone.
AnimState timed(const char* name, float seconds, const char* next, TweenKind kind = TweenKind::None,
                engine::Vec2 from = {}, engine::Vec2 to = {}) {
  return {name, seconds, next, {kind, from, to, true}};
}

// Two states that name each other as next: alpha goes from 1 to 0.6 in 0.6 s and back in another
// 0.6 s, an endless cycle of 1.2 s.
void pulse(engine::Animator& a) {
  a.addState(timed("Pulse", 0.6f, "Back", TweenKind::Fade, {1, 0}, {0.6f, 0}));
  a.addState(timed("Back", 0.6f, "Pulse", TweenKind::Fade, {0.6f, 0}, {1, 0}));
}

// Each case gets an App of its own, is set up, runs one frame of 0.1 s and is then asked when it
// is next due. Whatever was already running before that frame has used up 0.1 s of its time, while
// a sequence begins inside the frame and keeps its full wait.
TEST(Rest, WhatIsDueAndWhen) {
  struct Case {
    const char* what;
    std::function<void(App&)> setUp;
    double due;  // unscaled seconds after one frame of 0.1 s
  };
  const Case cases[] = {
      {"nothing at all", [](App&) {}, kForever},
      // (the sequence starts with its component, in the frame)
      {"a wait of two seconds", [](App& app) { app.create("w").addComponent<Waits>().body = [](Waits&) { return waitSeconds(2); }; }, 2},
      {"the same at half speed",
       [](App& app) {
         // The wait is in game seconds and the answer in unscaled ones: 2 s at half speed take 2 /
         // 0.5 = 4 s.
         app.setTimeScale(0.5f);
         app.create("w").addComponent<Waits>().body = [](Waits&) { return waitSeconds(2); };
       },
       4},
      {"the same on a frozen clock",
       [](App& app) {
         // At scale 0 game time stands still, so the wait can never run out and nothing is due.
         app.setTimeScale(0);
         app.create("w").addComponent<Waits>().body = [](Waits&) { return waitSeconds(2); };
       },
       kForever},
      {"a quiet wait counts for nothing",
       [](App& app) {
         Waits& w = app.create("w").addComponent<Waits>();
         w.quiet = true;
         w.body = [](Waits&) { return waitSeconds(2); };
       },
       kForever},
      {"a wait for a condition is checked every frame",
       [](App& app) {
         // Nothing tells the App when a condition turns true, so it has to look again in every
         // frame and can never rest.
         app.create("w").addComponent<Waits>().body = [](Waits&) -> engine::Sequence {
           co_await engine::waitUntil([] { return false; });
         };
       },
       0},
      {"a tween under way", [](App& app) { app.create("a").addAnimator().addState(timed("Grow", 1, "", TweenKind::Scale, {1, 1}, {2, 2})); }, 0},
      {"a tween over, holding its end",
       [](App& app) { app.create("a").addAnimator().addState(timed("Grow", 0.05f, "", TweenKind::Scale, {1, 1}, {2, 2})); },
       kForever},
      {"a timed state that shows nothing until its next",
       [](App& app) {
         // The state began before the frame, so 0.5 - 0.1 = 0.4 s are left until Idle.
         engine::Animator& a = app.create("a").addAnimator();
         a.addState(timed("Wait", 0.5f, "Idle"));
         a.addState(timed("Idle", 0, ""));
       },
       0.4},
      {"a trigger a transition takes",
       [](App& app) {
         engine::Animator& a = app.create("a").addAnimator();
         a.addState(timed("Idle", 0, ""));
         a.addState(timed("Go", 0, ""));
         a.addTransition({"", "go", "Go"});
         // Set once the animators have moved on: it waits for the next frame.
         app.addFrameHook(App::Phase::FrameEnd, [&a] { a.setTrigger("go"); });
       },
       0},
      {"a trigger nothing takes stays set and changes nothing",
       [](App& app) {
         engine::Animator& a = app.create("a").addAnimator();
         a.addState(timed("Idle", 0, ""));
         a.setTrigger("nobody");
       },
       kForever},
      {"a loop the renderer plays", [](App& app) { pulse(app.create("glow").addAnimator()); }, kForever},
      {"a clip that ends by itself",
       [](App& app) {
         // play() is called before the frame, so 1.5 - 0.1 = 1.4 s of the clip remain. Its end
         // counts as due because isPlaying() changes then.
         engine::AudioSource& s = app.create("s").addAudioSource();
         s.clip = {"put", 1.5f};
         s.play();
       },
       1.4},
      {"a step that counts its own time",
       [](App& app) {
         // The component asks again in each update. The request is made within the frame, so the
         // whole 0.3 s is still ahead when the frame is over.
         auto& probe = app.create("p").addComponent<enginetest::Probe>();
         probe.onUpdate = [](enginetest::Probe& p) { p.app().dueIn(0.3); };
       },
       0.3},
      {"the same on the unscaled clock, frozen game clock or not",
       [](App& app) {
         app.setTimeScale(0);
         auto& probe = app.create("p").addComponent<enginetest::Probe>();
         probe.onUpdate = [](enginetest::Probe& p) { p.app().dueIn(0.25, true); };
       },
       0.25},
      {"a component of a hidden object waits for it to show",
       [](App& app) {
         engine::GameObject& o = app.create("later");
         o.addComponent<enginetest::Probe>();
         o.setActive(false);
       },
       kForever},
  };
  for (const Case& c : cases) {
    App app;
    engine::RecordingAudioSink sink;
    app.setAudioSink(&sink);
    c.setUp(app);
    app.frame(0.1f);
    const double due = app.secondsUntilDue();
    // Infinity needs a check of its own: EXPECT_NEAR would subtract infinity from infinity, get
    // NaN and fail even when both agree.
    if (std::isinf(c.due)) EXPECT_TRUE(std::isinf(due)) << c.what << ": " << due;
    else EXPECT_NEAR(due, c.due, 1e-4) << c.what;
  }
  // No frame is run here, since a frame would take the posted event and leave nothing to find.
  App app;
  app.post([] {});
  EXPECT_EQ(app.secondsUntilDue(), 0) << "an event waiting for the next frame";
}

TEST(Rest, ALoopingLeafGoesToTheRendererWholeAndItsNodeStaysTheSame) {
  App app;
  engine::GameObject& glow = app.create("glow");
  glow.addImage("button_round");
  pulse(glow.addAnimator());
  app.frame(0.1f);
  // The two frames add up to 0.7 s, yet the phase below is 0.6: the 0.1 s beyond Pulse's end is
  // not carried into Back.
  app.frame(0.6f);  // into "Back", just entered
  const engine::DisplayList& list = app.buildDisplayList();
  ASSERT_EQ(list.nodes.size(), 1u);
  const engine::DisplayNode& n = *list.nodes[0];
  EXPECT_EQ(n.loop.kind, TweenKind::Fade);
  ASSERT_EQ(n.loop.steps.size(), 2u);
  EXPECT_FLOAT_EQ(n.loop.steps[0].tween.to.x, 0.6f) << "the cycle reads from its first state";
  EXPECT_NEAR(n.loop.phase, 0.6f, 1e-4) << "all of Pulse behind it";
  EXPECT_EQ(n.loop.steps[1].seconds, 0.6f);
  EXPECT_FLOAT_EQ(n.alpha, 1) << "the fade is the renderer's";
  // Thirty frames are 0.5 s, in which the fade moves on but the node must not be reported as
  // changed. They also stop short of Back's 0.6 s, so the alpha is still below 1 when the clock
  // freezes below.
  for (int i = 0; i < 30; ++i) {
    app.frame(1 / 60.0f);
    EXPECT_TRUE(app.buildDisplayList().changed.empty()) << "frame " << i;
  }
  // A frozen clock stops the loop where it is: the pose comes back into the node.
  app.setTimeScale(0);
  app.frame(1 / 60.0f);
  const engine::DisplayList& frozen = app.buildDisplayList();
  EXPECT_EQ(frozen.changed.size(), 1u);
  EXPECT_EQ(frozen.nodes[0]->loop.kind, TweenKind::None);
  EXPECT_LT(frozen.nodes[0]->alpha, 1);

  // An object with children keeps its pose in the nodes: the children move with it.
  App other;
  engine::GameObject& parent = other.create("beat");
  parent.addImage("heart");
  other.create("label", &parent).addText();
  pulse(parent.addAnimator());
  // Halfway through Pulse, so the parent's own alpha must already have left 1.
  other.frame(0.3f);
  const engine::DisplayList& nested = other.buildDisplayList();
  ASSERT_EQ(nested.nodes.size(), 2u);
  EXPECT_EQ(nested.nodes[0]->loop.kind, TweenKind::None);
  EXPECT_LT(nested.nodes[0]->alpha, 1);
  // With the pose kept in the nodes the App has to step the fade itself, so unlike the lone glow
  // it must report something due.
  EXPECT_LT(other.secondsUntilDue(), kForever);
}

}  // namespace
