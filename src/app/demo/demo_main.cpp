// A headless look at the engine: a few timed steps and their clock, printed as they happen.
#include <cstdio>

#include "platform/engine/app.h"
#include "services/me_enable.h"

namespace {

class Countdown : public engine::Component {
 public:
  engine::ObjectRef button;  // hidden at first, so a lookup by name would not find it
  void start() override { startSequence(run()); }

 private:
  engine::Sequence run() {
    for (int i = 3; i > 0; --i) {
      std::printf("t=%.2fs  %d...\n", app().time(), i);
      co_await engine::wait(1.0);
    }
    std::printf("t=%.2fs  go: the button will click itself half a second after it shows\n", app().time());
    if (button) button->setActive(true);
  }
};

}  // namespace

int main() {
  engine::App app(1);
  app.scenes().add("Demo", 0, [](engine::App& a) {
    auto& countdown = a.create("Clock").addComponent<Countdown>();
    auto& button = a.create("Button");
    countdown.button = engine::ObjectRef(&button);
    button.addButton().addListener([&a] { std::printf("t=%.2fs  clicked\n", a.time()); });
    button.addComponent<services::MeEnable>();
    button.setActive(false);
  });
  app.loadScene("Demo");
  for (int i = 0; i < 5 * 60; ++i) app.frame(1 / 60.0f);
  std::printf("%llu frames\n", static_cast<unsigned long long>(app.frameCount()));
  return 0;
}
