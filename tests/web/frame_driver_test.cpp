/*
 * Checks how the driver turns wall-clock time into engine frames, what it packs into its output
 * buffer and how a new screen size reaches the layout. A test builds its own App and driver, calls
 * step() and then decodes the buffer or looks at the App itself.
 */
#include "platform/web/frame_driver.h"

#include <gtest/gtest.h>

#include "wire_reader.h"

namespace {

using platform::web::FrameDriver;

webtest::Frame read(const FrameDriver& d) { return webtest::Frame::read(d.output(), d.outputSize()); }

TEST(FrameDriver, SpeedMultipliesTheClockInFramesOfAtMostAThirtiethOfASecond) {
  struct Case {
    int speed;
    double wall;
    int frames;
    double gameSeconds;
  };
  // Wall time is cut to 0.1 s before the speed is applied, so 5 s at speed 20 gives 2 s of game
  // time in 60 frames. The result is split into equal frames of at most 1/30 s: 0.05 s needs two.
  const Case cases[] = {
      {1, 1 / 60.0, 1, 1 / 60.0},
      {1, 0.05, 2, 0.05},
      {4, 1 / 60.0, 2, 4 / 60.0},
      {20, 1 / 60.0, 10, 20 / 60.0},
      {1, 5.0, 3, 0.1},    // a tab back from the background does not jump ahead
      {20, 5.0, 60, 2.0},
      {3, -1.0, 1, 0.0},   // a clock that went backwards runs one still frame
  };
  for (const Case& c : cases) {
    engine::App app;
    FrameDriver driver(app);
    driver.setSpeed(c.speed);
    EXPECT_EQ(driver.step(c.wall), c.frames) << c.speed << " x " << c.wall;
    EXPECT_NEAR(app.time(), c.gameSeconds, 1e-5) << c.speed << " x " << c.wall;
    EXPECT_LE(app.deltaTime(), FrameDriver::kMaxStep + 1e-6f);
  }
}

TEST(FrameDriver, PacksKeepAwakeTheDiffAndTheAudioOfTheFrame) {
  engine::App app;
  FrameDriver driver(app);
  auto& seat = app.create("Player");
  seat.addImage("avatar_3");
  auto& speaker = app.create("Speaker");
  auto& source = speaker.addAudioSource();

  driver.step(1 / 60.0);
  auto f = read(driver);
  EXPECT_EQ(f.flags, 0u);
  ASSERT_NE(f.update(seat.id()), nullptr);
  EXPECT_EQ(f.update(seat.id())->picture, "avatar_3");

  app.setKeepAwake(true);
  source.playOneShot({"put", 0.2f}, 0.5f);
  // A hidden node leaves the changed list and appears among the removals, with gone false because
  // the object still exists.
  seat.setActive(false);
  driver.step(1 / 60.0);
  f = read(driver);
  EXPECT_EQ(f.flags, FrameDriver::kKeepAwake);
  EXPECT_TRUE(f.changed.empty());
  ASSERT_NE(f.removal(seat.id()), nullptr);
  EXPECT_FALSE(f.removal(seat.id())->gone);
  ASSERT_EQ(f.audio.size(), 1u);
  EXPECT_EQ(f.audio[0].clip, "put");
  EXPECT_FLOAT_EQ(f.audio[0].value, 0.5f);
}

TEST(FrameDriver, ResizeLaysTheSceneOutAgainAndIgnoresNonsense) {
  engine::App app;
  FrameDriver driver(app);
  auto& cloth = app.create("Cloth");
  cloth.transform() = engine::Transform::stretch();
  cloth.addImage("cloth_green");
  driver.resize(360, 640, 3);
  driver.step(0.016);
  driver.resize(640, 360, 3);
  // Neither a zero size nor a NaN may replace the 640 by 360 screen. Both calls also pass a
  // density of 1, so the density of 3 checked at the end shows that they were dropped whole.
  driver.resize(0, 0, 1);
  driver.resize(std::nanf(""), 200, 1);
  driver.step(0.016);
  const auto f = read(driver);
  ASSERT_NE(f.update(cloth.id()), nullptr);
  EXPECT_FLOAT_EQ(f.update(cloth.id())->width, 640);
  EXPECT_FLOAT_EQ(f.update(cloth.id())->height, 360);
  EXPECT_FLOAT_EQ(app.screen().density, 3);
}

}  // namespace
