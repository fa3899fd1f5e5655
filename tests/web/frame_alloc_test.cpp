// Counts heap allocations while the frame driver runs a busy scene: packing a steady frame
// for the browser allocates nothing.
#include <gtest/gtest.h>

#include "counting_allocator.h"

#include "busy_scene.h"
#include "platform/web/frame_driver.h"

using alloccount::allocations;
using alloccount::counting;

namespace {

// Moves a card and flips a label every frame and plays a sound now and then, so every
// frame has a diff and audio to pack.
class Churn : public engine::Component {
 public:
  engine::GameObject* card = nullptr;
  engine::GameObject* label = nullptr;
  int n = 0;
  void update() override {
    ++n;
    card->transform().position.x = static_cast<float>(n % 50);
    label->text()->text = (n % 2) ? "YOUR TURN" : "AI1'S TURN";
    if (n % 10 == 0) gameObject().audioSource()->playOneShot({"put", 0.2f}, 1.0f);
    card->setActive(n % 20 != 0);
  }
};

TEST(FrameAllocation, ASteadyPackedFrameAllocatesNothing) {
  engine::App app;
  app.scenes().add("Busy", 0, [](engine::App& a) {
    enginetest::buildBusyScene(a);
    auto& churn = a.create("Churn");
    churn.addAudioSource();
    auto& c = churn.addComponent<Churn>();
    c.card = a.find("Card50");
    c.label = &a.create("TurnLabel");
    c.label->addText("");
  });
  app.loadScene("Busy");
  platform::web::FrameDriver driver(app);
  driver.setSpeed(3);
  for (int i = 0; i < 300; ++i) driver.step(1 / 60.0);
  allocations = 0;
  counting = true;
  for (int i = 0; i < 600; ++i) driver.step(1 / 60.0);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(driver.outputSize(), 20u);
}

}  // namespace
