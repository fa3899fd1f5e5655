#include "app/web/table_bench.h"

#include <algorithm>
#include <memory>

#include "app/web/web_game.h"
#include "app/web/web_scenes.h"
#include "kit/objects.h"
#include "platform/device/fake_device.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/web/frame_driver.h"
#include "profile/keys.h"

namespace webapp {

double benchTable(int frames, bool withDisplay) {
  frames = std::clamp(frames, 1, 1000000);
  platform::MemoryPrefs prefs;
  platform::FakeDevice device;
  prefs.setInt(profile::keys::No, 5);
  prefs.setInt(profile::keys::NameGiven, 0);
  prefs.setString(profile::keys::PlayerName, "Bench");
  engine::App app(12345);
  app.provide<platform::PrefsStore>(&prefs);
  app.provide<platform::DeviceServices>(&device);
  app.setLogSink([](std::string_view) {});
  registerWebScenes(app, true);  // the tables as a page registers them
  if (!app.scenes().find("1AI")) return -1;
  app.screen() = {360, 640, 2};
  // Without the display the audio goes nowhere; with it, the page's buffers take it all.
  std::unique_ptr<platform::web::FrameDriver> driver;
  if (withDisplay) driver = std::make_unique<platform::web::FrameDriver>(app);

  constexpr float kDt = 1 / 60.0f;
  constexpr int kBlock = 60;  // frames timed together: the browser's clock is coarse
  engine::GameObject* put = nullptr;
  engine::GameObject* endPanel = nullptr;
  int n = 0;
  auto frame = [&] {
    app.frame(kDt);
    if (driver) driver->pack();
    // The player puts as soon as the control shows (a press of a hidden control is dropped).
    if (put && ++n % 6 == 0) app.pressButton(put->id());
  };
  // A fresh table, dealt and under way, untimed.
  auto deal = [&] {
    app.loadScene("1AI");
    app.frame(kDt);
    put = kit::findInScene(app, "Put_Button");
    endPanel = kit::findInScene(app, "GameOverThingsActual");
    for (int i = 0; i < 300; ++i) frame();
  };
  deal();
  double spent = 0;
  int timed = 0;
  while (timed < frames) {
    if (endPanel && endPanel->activeSelf()) deal();  // time only tables in play
    const double t0 = nowMs();
    for (int i = 0; i < kBlock; ++i) frame();
    spent += nowMs() - t0;
    timed += kBlock;
  }
  return spent * 1000.0 / timed;
}

}  // namespace webapp
