// A page that rests while nothing moves (web/frame_loop.mjs) against one that runs every screen
// frame: the same game, the same moments. The resting page here follows the page's own rule:
// after a few frames in a row that changed nothing it runs no frame until the game's next due
// time, then hands the game the whole time it rested.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/web/web_scenes.h"
#include "platform/device/fake_device.h"
#include "platform/engine/app.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/web/frame_driver.h"
#include "profile/keys.h"
#include "scenes/timed_close.h"
#include "table/timer.h"

namespace {

using platform::web::FrameDriver;

constexpr double kScreenFrame = 1 / 60.0;
constexpr int kQuietFrames = 4;      // RestPolicy's QUIET_FRAMES
constexpr double kMinRest = 0.024;   // MIN_REST_MS
constexpr double kMaxRest = 10.0;    // MAX_REST_MS

// Drives a FrameDriver as the page does: `resting` lets it rest, otherwise every screen frame
// runs. A change made by the call that ends a rest needs one quiet call after it, not
// kQuietFrames, before the next rest. `each` runs after every call into the game; calls
// counts them.
struct Page {
  FrameDriver& driver;
  bool resting;
  int calls = 0;
  int rests = 0;
  double wall = 0;

  void run(double seconds, const std::function<void()>& each = {}) {
    const double end = wall + seconds;
    int quiet = 0;
    double step = kScreenFrame;
    bool rested = false;
    while (wall + 1e-9 < end) {
      step = std::min(step, end - wall);
      wall += step;
      driver.step(step, rested ? step : 0);
      ++calls;
      if (each) each();
      step = kScreenFrame;
      const bool endedRest = rested;
      rested = false;
      if (!resting) continue;
      if (!driver.changed()) ++quiet;
      else quiet = endedRest && quiet >= kQuietFrames - 1 ? kQuietFrames - 1 : 0;
      const double due = driver.secondsUntilDue();
      if (quiet >= kQuietFrames && due >= kMinRest) {
        step = std::min(due, kMaxRest);
        rested = true;
        ++rests;
      }
    }
  }
};

// A component whose sequence notes the game time at which each wait of it ended.
class Waiter : public engine::Component {
 public:
  std::vector<double> woke;
  double startedAt = 0;
  void start() override {
    startedAt = app().time();
    startSequence(Waits());
  }

 private:
  engine::Sequence Waits() {
    for (double s : {2.5, 0.75, 4.0}) {
      co_await engine::wait(s);
      woke.push_back(app().time());
    }
  }
};

TEST(RestingPage, ASleepingPageResumesADueSequenceOnTime) {
  std::vector<double> woke[2];
  int calls[2] = {0, 0};
  for (bool resting : {false, true}) {
    engine::App app;
    FrameDriver driver(app);
    Waiter& w = app.create("waiter").addComponent<Waiter>();
    Page page{driver, resting};
    page.run(10);
    woke[resting] = w.woke;
    for (double& t : woke[resting]) t -= w.startedAt;
    calls[resting] = page.calls;
    if (resting) EXPECT_GT(page.rests, 3);
  }
  ASSERT_EQ(woke[0].size(), 3u);
  ASSERT_EQ(woke[1].size(), 3u);
  const double expected[] = {2.5, 3.25, 7.25};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(woke[0][i], expected[i], kScreenFrame + 1e-6) << "every screen frame, wait " << i;
    EXPECT_NEAR(woke[1][i], expected[i], 1e-3) << "resting, wait " << i;
  }
  EXPECT_LT(calls[1] * 20, calls[0]) << calls[1] << " calls resting, " << calls[0] << " not";
}

// The room table's capture banner closes by itself 1.5 s of real time after it shows: a page
// at rest closes it on time too.
TEST(RestingPage, ASleepingPageClosesATimedBannerOnTime) {
  for (bool resting : {false, true}) {
    SCOPED_TRACE(resting ? "resting" : "every frame");
    engine::App app;
    FrameDriver driver(app);
    engine::GameObject& banner = app.create("Banner");
    engine::GameObject& text = app.create("Text");
    text.setParent(&banner);
    text.addText().text = "2 cards";
    double closedAt = -1;
    scenes::TimedClose& timed = banner.addComponent<scenes::TimedClose>();
    timed.text = engine::ObjectRef(&text);
    timed.close = [&] {
      closedAt = app.time();
      banner.setActive(false);
    };
    Page page{driver, resting};
    page.run(12);
    EXPECT_NEAR(closedAt, 1.5, FrameDriver::kMaxStep + 1e-3);
    if (resting) EXPECT_LT(page.calls, 30) << "it rested";
  }
}

// The offline table with the player never pressing: the turn timer counts down on its label
// and puts by itself below one second. A resting page wakes for each turn of the label and for
// the put: each comes within one engine frame of its moment on the timer's own count, as on a
// page that runs every screen frame, while the resting page calls the game far less often.
TEST(RestingPage, ASleepingTableRunsTheTurnTimerOnTime) {
  struct Run {
    std::vector<float> lateLabel;  // how far below each turn's mark the count was when it turned
    std::vector<double> autoPuts;  // game time of each automatic put
    std::vector<double> lastSecond;  // game time the label turned to 00:01
    int calls = 0;
  };
  Run runs[2];
  for (bool resting : {false, true}) {
    platform::MemoryPrefs prefs;
    platform::FakeDevice device;
    prefs.setInt(profile::keys::No, 2);
    prefs.setInt(profile::keys::NameGiven, 0);
    prefs.setString(profile::keys::PlayerName, "Rest");
    engine::App app(4242);
    app.provide<platform::PrefsStore>(&prefs);
    app.provide<platform::DeviceServices>(&device);
    app.setLogSink([](std::string_view) {});
    webapp::registerWebScenes(app, true);
    ASSERT_NE(app.scenes().find("1AI"), nullptr);
    app.screen() = {360, 640, 2};
    FrameDriver driver(app);
    app.loadScene("1AI");
    Page page{driver, resting};
    Run& r = runs[resting];
    table::Timer* timer = nullptr;
    std::string label;
    std::int32_t inactive = 0;
    page.run(45, [&] {
      if (!timer) timer = app.findComponent<table::Timer>();
      if (!timer) return;
      if (timer->Inactive != inactive) {
        inactive = timer->Inactive;
        r.autoPuts.push_back(app.time());
      }
      engine::GameObject* text = timer->bruh.get();
      if (!text || !text->text() || text->text()->text == label) return;
      const bool countingDown = !label.empty() && text->text()->text < label;
      label = text->text()->text;
      if (label == "00:01") r.lastSecond.push_back(app.time());
      // A turn down to s comes when the count passes s + 0.5.
      if (countingDown && timer->time > 1) r.lateLabel.push_back(std::stoi(label.substr(3)) + 0.5f - timer->time);
    });
    r.calls = page.calls;
  }
  for (bool resting : {false, true}) {
    SCOPED_TRACE(resting ? "resting" : "every frame");
    const Run& r = runs[resting];
    ASSERT_GE(r.autoPuts.size(), 1u) << "the timer put for the idle player";
    ASSERT_GE(r.lastSecond.size(), r.autoPuts.size());
    for (std::size_t i = 0; i < r.autoPuts.size(); ++i)
      EXPECT_NEAR(r.autoPuts[i] - r.lastSecond[i], 0.5, FrameDriver::kMaxStep + 1e-3) << "automatic put " << i;
    ASSERT_GT(r.lateLabel.size(), 30u);
    for (float late : r.lateLabel) {
      EXPECT_GE(late, 0);
      EXPECT_LE(late, FrameDriver::kMaxStep + 1e-4f);
    }
  }
  EXPECT_NEAR(runs[1].autoPuts[0], runs[0].autoPuts[0], 2 * kScreenFrame);
  EXPECT_LT(runs[1].calls * 3, runs[0].calls) << runs[1].calls << " calls resting, " << runs[0].calls << " not";
}

}  // namespace
