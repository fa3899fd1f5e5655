/*
 * Drives the table's buttons for restart, pause, sound, the way back to the menu and the sliding
 * panels, and checks the advertising start-up. A press takes effect in the following frame, so
 * tests step one frame between d.press and the checks. What they check is mostly state that
 * outlives the press: saved preferences, the time scale, the active scene, and the pictures and
 * animator states of the controls.
 */
#include "platform/ads/ads_settings.h"
#include "table_rig.h"

namespace tabletest {
namespace {

struct Restart {
  std::int32_t coins;
  std::int32_t coinsAfter;
  const char* scene;
};

class RestartControl : public ::testing::TestWithParam<Restart> {};

TEST_P(RestartControl, CostsOneHundredCoinsOrLeadsToTheMenu) {
  const Restart c = GetParam();
  RigOptions o{3};
  o.coins = c.coins;
  Rig r(o);
  r.untilDealt();
  // Freezes the clock first, so the time scale of 1 checked below must come from LoadScene.
  r.buttons().PauseMenu();  // a restart from a frozen screen
  ASSERT_TRUE(r.d.press("End_Restart") == false) << "the end panel is not up";
  r.buttons().LoadScene(0);
  EXPECT_EQ(r.app().timeScale(), 1);
  EXPECT_EQ(r.prefs().getInt("Coins"), c.coinsAfter);
  EXPECT_TRUE(r.d.shown("Lol"));
  EXPECT_TRUE(r.sound().SecondOne->enabled());
  ASSERT_TRUE(r.d.runUntil([&] { return !r.d.shown("Lol"); }, 1)) << "the cover goes with the old table";
  EXPECT_EQ(r.app().activeScene().name, c.scene);
  // One more frame in the new scene, to catch a second charge or a surplus sound object.
  r.d.frame();
  EXPECT_EQ(r.prefs().getInt("Coins"), c.coinsAfter) << "charged once";
  EXPECT_EQ(r.app().findComponents<services::SoundManager>().size(), 1u);
  if (std::string(c.scene) == "1AI") {
    // Looked up after the reload, so the pointer belongs to the new table and not to the one that
    // was replaced.
    auto* gm = r.d.component<table::GameManager>();
    EXPECT_FALSE(gm->GAMESTARTED) << "a fresh table";
    ASSERT_TRUE(r.d.runUntil([&] { return gm->GAMESTARTED; }, 4));
    // 17 cards is the hand for three seats, so the count also shows that the restart kept the
    // number of seats.
    EXPECT_EQ(r.d.component<table::Plate>()->PlayerCards.size(), 17u) << "dealt afresh for the same seat count";
  }
}

// The price check includes the limit: 150 leaves 50, exactly 100 still buys a restart and leaves
// 0, while 99 buys nothing, stays untouched and leads to the menu.
INSTANTIATE_TEST_SUITE_P(Coins, RestartControl,
                         ::testing::Values(Restart{150, 50, "1AI"}, Restart{100, 0, "1AI"}, Restart{99, 99, "MainMenu"}));

TEST(PauseMenu, FreezesTheTimedStepsButNotTheRotation) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  ASSERT_TRUE(r.d.press("Put_Button"));
  r.d.frame();
  // Uses up about 0.2 s of the 0.5 s the player's card needs to land, which leaves 0.3 s to wait
  // after the pause.
  r.d.run(0.2);
  ASSERT_TRUE(r.d.press("Pause_Button"));
  r.d.frame();
  EXPECT_TRUE(r.d.shown("PauseMenu"));
  EXPECT_EQ(r.app().timeScale(), 0);
  const float left = r.timer().time;
  // Ten seconds of frames at time scale 0: steps that run once per frame go on, while waits
  // measured in scaled time stand still.
  r.d.run(10);
  EXPECT_EQ(r.turnHolder(), 1) << "the rotation stepped on";
  EXPECT_TRUE(r.pile().CardsTags.empty()) << "the player's card stays in the air";
  EXPECT_TRUE(r.d.shown("PutButton1")) << "AI1's button waits to click itself";
  EXPECT_FLOAT_EQ(r.timer().time, left);

  ASSERT_TRUE(r.d.press("Resume_Button"));
  r.d.frame();
  EXPECT_FALSE(r.d.shown("PauseMenu"));
  r.d.run(0.2);
  EXPECT_TRUE(r.pile().CardsTags.empty()) << "0.3 s of the landing wait were left";
  // 0.2 s and 0.15 s make 0.35 s since resuming, just past the 0.3 s that were left.
  r.d.run(0.15);
  EXPECT_EQ(r.pile().CardsTags.size(), 1u);
}

TEST(PauseMenu, TheBackKeyOpensIt) {
  Rig r(2);
  r.untilDealt();
  r.app().input().setKey(engine::Key::Back, true);
  r.d.frame();
  // Released after one frame, so the key counts as a single press.
  r.app().input().setKey(engine::Key::Back, false);
  EXPECT_TRUE(r.d.shown("PauseMenu"));
  EXPECT_EQ(r.app().timeScale(), 0);
}

TEST(SoundSwitch, TwoPressesMuteThenUnmuteAndRestoreThePicture) {
  Rig r(2);
  r.untilDealt();
  engine::AudioSource* music = r.sound().music();
  EXPECT_EQ(r.d.picture("SoundButton"), "icon_sound_on");
  // The switch is pressed with the clock frozen, so it must not depend on scaled time.
  r.buttons().PauseMenu();
  r.d.frame();
  ASSERT_TRUE(r.d.press("SoundButton"));
  r.d.frame();
  EXPECT_EQ(r.prefs().getInt("Mute"), 1);
  EXPECT_TRUE(music->mute());
  EXPECT_EQ(r.d.picture("SoundButton"), "icon_sound_off");
  ASSERT_TRUE(r.d.press("SoundButton"));
  r.d.frame();
  EXPECT_EQ(r.prefs().getInt("Mute"), 0);
  EXPECT_FALSE(music->mute());
  EXPECT_EQ(r.d.picture("SoundButton"), "icon_sound_on");
  EXPECT_EQ(r.d.picture("AudioButton"), "icon_sound_on") << "set only when the table starts";
}

TEST(SoundSwitch, TheSavedSettingAppliesWhenTheTableStarts) {
  RigOptions o{2};
  // Stored before the Rig builds the table, because the saved value is read when the table starts.
  o.ints = {{"Mute", 1}};
  Rig r(o);
  EXPECT_TRUE(r.sound().music()->mute());
  EXPECT_EQ(r.d.picture("SoundButton"), "icon_sound_off");
  EXPECT_EQ(r.d.picture("AudioButton"), "icon_sound_off");
}

TEST(MainMenuControl, LeavesAFrozenEndPanelForTheMenuWithTheClockRunning) {
  Rig r(2);
  r.untilDealt();
  // A single card, so this put empties the player's hand and brings up the end panel, which
  // freezes the clock.
  r.hand(0, {"K"});
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return !r.counters().i; }, 2));
  ASSERT_EQ(r.app().timeScale(), 0);
  ASSERT_TRUE(r.d.press("End_MainMenu"));
  r.d.frame();
  EXPECT_EQ(r.app().activeScene().name, "MainMenu");
  EXPECT_EQ(r.app().activeScene().buildIndex, 2);
  EXPECT_EQ(r.app().timeScale(), 1);
  // Compares the whole list, so a second advertisement on the way to the menu would fail.
  EXPECT_EQ(r.d.ads().placementsCalled("show"), std::vector<std::string>{"GameOver"});
  r.d.frame();
  EXPECT_TRUE(r.sound().SecondOne->enabled()) << "the menu switches the effects back on";
}

TEST(Advertising, TheTableInitialisesTheServiceWithThePlatformsGameId) {
  // Only android gets its own id; native stands for the other branch, which expects the iOS id.
  for (const char* kind : {"native", "android"}) {
    headless::Driver d(setupFor({2}));
    d.device().setPlatformKind(kind);
    d.load(scenes::kOfflineTableScene);
    d.frame();
    ASSERT_EQ(d.ads().inits().size(), 1u) << kind;
    EXPECT_EQ(d.ads().inits()[0].gameId,
              std::string(std::string(kind) == "android" ? platform::adsGameIdAndroid() : platform::adsGameIdIos()));
    EXPECT_FALSE(d.ads().inits()[0].testMode);
  }
}

TEST(SlideToggles, ShareOneStateThatTheDeckAnimationSetsBack) {
  Rig r(2);
  r.untilDealt();
  // Doin is the one flag behind both buttons: true means the next press slides out, false means it
  // slides back. The first press clears it, so The_Button2 slides back and sets it again.
  table::Buttons_Script& b = r.buttons();
  ASSERT_TRUE(r.d.press("The_Button"));
  r.d.frame();
  EXPECT_FALSE(b.Doin);
  EXPECT_EQ(r.d.picture("The_Button"), "icon_close");
  EXPECT_EQ(r.d.object("Panel")->animator()->currentState(), "Down");
  ASSERT_TRUE(r.d.press("The_Button2"));  // the shared state says slide back right
  r.d.frame();
  EXPECT_TRUE(b.Doin);
  EXPECT_EQ(r.d.picture("The_Button2"), "icon_play");
  EXPECT_EQ(r.d.object("Table_Canvas")->animator()->currentState(), "Right");
  ASSERT_TRUE(r.d.press("The_Button"));
  r.d.frame();
  EXPECT_EQ(r.d.object("Panel")->animator()->currentState(), "Down");
  // After the third press Doin is false. This animation sets it to true without a press, so the
  // last press slides the panel down again instead of back.
  r.d.object("Card5")->animator()->setTrigger("Done");
  r.d.frames(2);
  EXPECT_TRUE(b.Doin) << "the deck's placing animation sets it back";
  ASSERT_TRUE(r.d.press("The_Button"));
  r.d.frame();
  EXPECT_EQ(r.d.object("Panel")->animator()->currentState(), "Down");
}

}  // namespace
}  // namespace tabletest
