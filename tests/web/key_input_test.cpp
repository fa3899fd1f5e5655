/*
 * Sends key events to KeyInput between engine frames and checks what the App's input reports
 * afterwards. A press and its release can both fall between two frames, so the release is held
 * back until one frame has seen the key down.
 */
#include "platform/web/key_input.h"

#include <gtest/gtest.h>

namespace {

using engine::Key;
using platform::web::KeyInput;

constexpr int kBack = static_cast<int>(Key::Back);

TEST(KeyInput, APressReleasedBeforeTheNextFrameIsHeldForThatFrame) {
  engine::App app;
  KeyInput keys(app);
  keys.set(kBack, true);
  keys.set(kBack, false);
  app.frame(1 / 60.0f);
  EXPECT_TRUE(app.input().backKey());
  EXPECT_TRUE(app.input().pressedThisFrame(Key::Back));
  app.frame(1 / 60.0f);
  EXPECT_FALSE(app.input().backKey());
}

TEST(KeyInput, AHeldKeyStaysDownUntilReleased) {
  engine::App app;
  KeyInput keys(app);
  keys.set(static_cast<int>(Key::Left), true);
  for (int i = 0; i < 3; ++i) {
    app.frame(1 / 60.0f);
    EXPECT_TRUE(app.input().held(Key::Left)) << i;
  }
  keys.set(static_cast<int>(Key::Left), false);
  app.frame(1 / 60.0f);
  EXPECT_FALSE(app.input().held(Key::Left));
}

TEST(KeyInput, APressAgainBeforeTheDelayedReleaseKeepsTheKeyDown) {
  engine::App app;
  KeyInput keys(app);
  keys.set(kBack, true);
  keys.set(kBack, false);
  // This press has to cancel the release that is waiting. Two frames run before the check because
  // a release still pending would take effect in the second.
  keys.set(kBack, true);
  app.frame(1 / 60.0f);
  app.frame(1 / 60.0f);
  EXPECT_TRUE(app.input().backKey());
}

TEST(KeyInput, UnknownKeyCodesAreIgnored) {
  engine::App app;
  KeyInput keys(app);
  keys.set(-1, true);
  // Count is one past the last real key, the first code too high to accept.
  keys.set(static_cast<int>(Key::Count), true);
  keys.set(1000, false);
  app.frame(1 / 60.0f);
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) EXPECT_FALSE(app.input().held(static_cast<Key>(k)));
}

}  // namespace
