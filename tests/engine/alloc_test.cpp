// Counts heap allocations while a busy scene runs: a frame in the steady state makes none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "busy_scene.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
