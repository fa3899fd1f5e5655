/*
 * Checks that choosing a seat count stores it in the prefs and opens the table scene, that counts
 * outside 2 to 5 do nothing, and which menu the chooser option puts behind the menu names. Page
 * sets up an app over in-memory prefs and loads the chooser; the tests then press buttons by
 * object name, step frames and read back the prefs and the active scene.
 */
#include "app/web/seat_chooser.h"

#include <gtest/gtest.h>

#include "app/web/web_scenes.h"
#include "kit/objects.h"
#include "platform/prefs/memory_prefs.h"

namespace {

// prefs is declared before app so that it is destroyed after it: the app is handed a bare pointer
// to it.
struct Page {
  platform::MemoryPrefs prefs;
  engine::App app{7};
  explicit Page(bool chooserAsMenu = true) {
    app.provide<platform::PrefsStore>(&prefs);
    app.setLogSink([](std::string_view) {});
    webapp::registerWebScenes(app, chooserAsMenu);
    app.loadScene("Chooser");
    app.frame(1 / 60.0f);
    app.frame(1 / 60.0f);
  }
  // A failed ASSERT here returns from press only; the calling test carries on.
  void press(const char* name) {
    engine::GameObject* o = kit::findInScene(app, name);
    ASSERT_NE(o, nullptr) << name;
    app.pressButton(o->id());
    app.frame(1 / 60.0f);  // the press, and the load at the end of that frame
  }
};

TEST(SeatChooser, EachSeatButtonHandsItsCountToTheTable) {
  for (int seats = 2; seats <= 5; ++seats) {
    Page p;
    // Seeded with 1 so that the 0 expected below has to come from the press.
    p.prefs.setInt("NameGiven", 1);
    p.press(("Seats" + std::to_string(seats)).c_str());
    EXPECT_EQ(p.prefs.getInt("No"), seats);
    EXPECT_EQ(p.prefs.getInt("NameGiven"), 0);
    EXPECT_EQ(p.app.activeScene().name, "1AI");
    EXPECT_EQ(p.prefs.getInt("Coins"), 0) << "no entry fee";
  }
}

TEST(SeatChooser, AnotherCountOpensNothing) {
  Page p;
  auto* chooser = p.app.findComponent<webapp::SeatChooser>();
  ASSERT_NE(chooser, nullptr);
  for (int seats : {-1, 0, 1, 6, 100}) chooser->choose(seats);
  p.app.frame(1 / 60.0f);
  EXPECT_EQ(p.app.activeScene().name, "Chooser");
  // Looks for the entry itself, so even a stored 0 would fail.
  EXPECT_EQ(p.prefs.findInt("No"), nullptr);
}

TEST(SeatChooser, StandsInForTheMainMenuByBothNames) {
  Page p;
  for (const char* name : {"MAINMENU", "MainMenu"}) {
    p.app.loadScene(name);
    p.app.frame(1 / 60.0f);
    EXPECT_NE(kit::findInScene(p.app, "Seats2"), nullptr) << name;
  }
  EXPECT_EQ(p.app.activeScene().buildIndex, 2);
}

TEST(WebScenes, WithoutTheChooserOptionThePageOpensOnTheLaunchAndTheRealMenu) {
  Page p(false);
  EXPECT_STREQ(webapp::firstWebScene(false), "Launch");
  EXPECT_STREQ(webapp::firstWebScene(true), "Chooser");
  const engine::SceneInfo* launch = p.app.scenes().find(0);
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(launch->name, "Launch");
  p.app.loadScene("MAINMENU");
  p.app.frame(1 / 60.0f);
  EXPECT_EQ(p.app.activeScene().name, "MainMenu");
  EXPECT_EQ(kit::findInScene(p.app, "Seats2"), nullptr) << "the front end's menu, not the chooser";
}

}  // namespace
