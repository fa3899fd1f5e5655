// Counts heap allocations while a busy scene runs: a frame in the steady state makes none.
#include <gtest/gtest.h>

#include "counting_allocator.h"

#include "busy_scene.h"

using alloccount::allocations;
using alloccount::counting;

namespace {

TEST(Allocation, ASteadyFrameAllocatesNothing) {
  engine::App app;
  app.scenes().add("Busy", 0, enginetest::buildBusyScene);
  app.loadScene("Busy");
  for (int i = 0; i < 200; ++i) {  // warm up: starts, first sequence frames, list capacity
    app.frame(1 / 60.0f);
    app.buildDisplayList();
  }
  allocations = 0;
  counting = true;
  for (int i = 0; i < 600; ++i) {
    app.frame(1 / 60.0f);
    app.buildDisplayList();
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(app.scheduler().running(), 10u);
}

class EveryFrameStarter : public engine::Component {
 public:
  void update() override { startSequence(blink()); }

 private:
  engine::Sequence blink() { co_await engine::wait(1.4); }
};

TEST(Allocation, ASequenceStartedEveryFrameReusesPooledFrames) {
  engine::App app;
  app.create("o").addComponent<EveryFrameStarter>();
  for (int i = 0; i < 300; ++i) app.frame(1 / 60.0f);
  allocations = 0;
  counting = true;
  for (int i = 0; i < 300; ++i) app.frame(1 / 60.0f);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
