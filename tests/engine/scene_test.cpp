/*
 * Checks how an App switches scenes: a load is only a request until the end of the frame, when the
 * old scene's objects go and the new scene's builder runs. Most tests use TwoScenes, request a
 * load, step a frame and then look for the object each builder leaves behind. Objects kept across
 * scenes, published instances, background loads and refused requests are checked around that same
 * cycle.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

using engine::App;
using enginetest::Probe;

namespace {

// Two scenes: "Alpha" (position 0) and "Beta" (position 1, alias "BETA"); each makes one
// object named after it, and Alpha also makes a surviving object.
struct TwoScenes {
  App app;
  int alphaBuilds = 0;
  std::vector<std::string> logs;
  TwoScenes() {
    // The lambdas here hold this, so the fixture has to stay where it was built.
    app.setLogSink([this](std::string_view l) { logs.emplace_back(l); });
    app.scenes().add("Alpha", 0, [this](App& a) {
      ++alphaBuilds;
      a.create("AlphaThing").addComponent<Probe>();
      // On a second load of Alpha the first Keeper is still alive; without this check there would
      // be two.
      if (!a.find("Keeper")) {
        auto& k = a.create("Keeper");
        k.addComponent<Probe>();
        a.keepAcrossScenes(&k);
      }
    });
    app.scenes().add("Beta", 1, [](App& a) { a.create("BetaThing").addComponent<Probe>(); });
    app.scenes().alias("BETA", "Beta");
  }
};

TEST(Scene, LoadsTakeEffectAtTheEndOfTheFrame) {
  TwoScenes t;
  t.app.loadScene("Alpha");
  // Nothing is built yet, because no frame has ended since the request.
  EXPECT_EQ(t.app.find("AlphaThing"), nullptr);
  t.app.frame(0.1f);
  EXPECT_NE(t.app.find("AlphaThing"), nullptr);
  EXPECT_EQ(t.app.activeScene().name, "Alpha");
  EXPECT_EQ(t.app.activeScene().buildIndex, 0);

  auto* loader = &t.app.find("AlphaThing")->addComponent<Probe>();
  bool stillThere = false;
  loader->onUpdate = [&](Probe& self) {
    // The request comes in the middle of an update, and AlphaThing must still be there for the
    // rest of that frame.
    self.app().loadScene("Beta");
    stillThere = self.app().find("AlphaThing") != nullptr;
  };
  t.app.frame(0.1f);
  EXPECT_TRUE(stillThere);
  EXPECT_EQ(t.app.find("AlphaThing"), nullptr);
  EXPECT_NE(t.app.find("BetaThing"), nullptr);
}

TEST(Scene, LoadsByNamePositionAndAlias) {
  struct Case {
    std::function<void(App&)> load;
    const char* expected;
  };
  // The alias and position 1 both lead to Beta, and the active scene then reports its registered
  // name, not the alias.
  const Case cases[] = {
      {[](App& a) { a.loadScene("Beta"); }, "Beta"},
      {[](App& a) { a.loadScene(1); }, "Beta"},
      {[](App& a) { a.loadScene("BETA"); }, "Beta"},
      {[](App& a) { a.loadScene(0); }, "Alpha"},
  };
  for (const Case& c : cases) {
    TwoScenes t;
    c.load(t.app);
    t.app.frame(0.1f);
    EXPECT_EQ(t.app.activeScene().name, c.expected);
  }
}

TEST(Scene, AnUnknownSceneIsLoggedAndNothingChanges) {
  TwoScenes t;
  t.app.loadScene("Alpha");
  t.app.frame(0.1f);
  t.app.loadScene("Gamma");
  t.app.loadScene(7);
  t.app.frame(0.1f);
  EXPECT_EQ(t.app.activeScene().name, "Alpha");
  // One line for each refused load, "Gamma" first and then 7; the good load of Alpha logs nothing.
  ASSERT_EQ(t.logs.size(), 2u);
  EXPECT_NE(t.logs[0].find("Gamma"), std::string::npos);
}

TEST(Scene, SurvivingObjectsOutliveLoadsAndKeepTheirState) {
  TwoScenes t;
  t.app.loadScene("Alpha");
  t.app.frame(0.1f);
  // References rather than pointers, since AlphaThing dies with its scene and must be seen to be
  // gone.
  engine::ObjectRef keeper(t.app.find("Keeper"));
  engine::ObjectRef alphaThing(t.app.find("AlphaThing"));
  t.app.loadScene("Beta");
  t.app.frame(0.1f);
  ASSERT_TRUE(keeper);
  EXPECT_FALSE(alphaThing);
  const int updates = keeper->getComponent<Probe>()->updates;
  t.app.loadScene("Alpha");  // the builder sees the survivor and makes no second one
  t.app.frame(0.1f);
  EXPECT_TRUE(keeper);
  EXPECT_EQ(t.app.survivingRoots().size(), 1u);
  // The frame that reloads Alpha updates the survivor once and does not start it again.
  EXPECT_EQ(keeper->getComponent<Probe>()->updates, updates + 1);
  EXPECT_EQ(keeper->getComponent<Probe>()->starts, 1);
}

TEST(Scene, ABuiltSceneAnnouncesShownObjectsAfterTheBuilderFilledThem) {
  // A builder that sets a field after adding the component: onShown must see it.
  struct Reader : engine::Component {
    int value = 0;
    int seen = -1;
    void onShown() override { seen = value; }
  };
  App app;
  Reader* r = nullptr;
  app.scenes().add("S", 0, [&](App& a) {
    auto& o = a.create("o");
    r = &o.addComponent<Reader>();
    r->value = 42;
    auto& hidden = a.create("hidden");
    hidden.addComponent<Reader>().value = 1;
    hidden.setActive(false);
  });
  app.loadScene("S");
  app.frame(0.1f);
  // It would be 0 had onShown run inside addComponent, before the 42 was stored, and -1 had it not
  // run at all.
  EXPECT_EQ(r->seen, 42);
  EXPECT_EQ(app.find("hidden"), nullptr);
}

TEST(Scene, BackgroundLoadReportsProgressThenSwitches) {
  TwoScenes t;
  t.app.loadScene("Alpha");
  t.app.frame(0.1f);
  auto load = t.app.loadSceneAsync("Beta");
  std::vector<float> progress;
  // The limit of ten frames ends the loop should the load never finish.
  while (!load->isDone && progress.size() < 10) {
    t.app.frame(0.1f);
    progress.push_back(load->progress);
    if (!load->isDone) {
      EXPECT_EQ(t.app.activeScene().name, "Alpha");
    }
  }
  EXPECT_EQ(t.app.activeScene().name, "Beta");
  // One entry was taken per frame, so the count is the number of frames the load took.
  ASSERT_EQ(progress.size(), static_cast<std::size_t>(App::kAsyncLoadFrames));
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST(Scene, InstancesPublishedByDestroyedComponentsAreWithdrawn) {
  TwoScenes t;
  t.app.loadScene("Alpha");
  t.app.frame(0.1f);
  auto* p = t.app.find("AlphaThing")->getComponent<Probe>();
  t.app.publish<Probe>(p);
  EXPECT_EQ(t.app.instance<Probe>(), p);
  t.app.loadScene("Beta");
  t.app.frame(0.1f);
  // p was destroyed with Alpha, so the lookup must give null instead of a dangling pointer.
  EXPECT_EQ(t.app.instance<Probe>(), nullptr);
}

TEST(Scene, ScenesAddedAfterALoadRequestDoNotDisturbIt) {
  TwoScenes t;
  t.app.loadScene("Beta");
  // Enough additions to make a growing array move its elements, which would break a request that
  // pointed into it. The null builders are not called, as none of these scenes is loaded.
  for (int i = 0; i < 100; ++i) t.app.scenes().add("Extra" + std::to_string(i), 10 + i, nullptr);
  t.app.frame(0.1f);
  EXPECT_EQ(t.app.activeScene().name, "Beta");
  EXPECT_NE(t.app.find("BetaThing"), nullptr);
}

TEST(Scene, ReloadingTheSameSceneBuildsItAfresh) {
  TwoScenes t;
  t.app.loadScene("Alpha");
  t.app.frame(0.1f);
  engine::ObjectRef first(t.app.find("AlphaThing"));
  t.app.loadScene("Alpha");
  t.app.frame(0.1f);
  EXPECT_FALSE(first);
  EXPECT_NE(t.app.find("AlphaThing"), nullptr);
  // One build for each load, though the scene was already active the second time.
  EXPECT_EQ(t.alphaBuilds, 2);
}

}  // namespace
