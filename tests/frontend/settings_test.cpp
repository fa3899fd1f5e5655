// The settings screen: music switch, volume steps, table colour.
#include "front_end_fixture.h"
#include "frontend/finding_text_blink.h"

namespace fetest {
namespace {

// Opens the settings from the menu and checks that every press changes the stored value, the
// picture and the sound together. Volume is stored in percent and drives the music's volume as a
// fraction, the table colour is a number from 1 to 4, and the music switch stores 0 or 1. The
// sound object and its paused state outlive scene loads while the pictures start afresh, so
// several tests open the menu twice or pass through a table.
class Settings : public FrontEnd {
 protected:
  // Values that the screen should start from must be stored before this call. It completes the
  // tutorial and the multiplayer introduction so that no prompt covers the settings button.
  void openSettings() {
    profile.set(profile::PlayerName, "Ada");
    profile.set(profile::Tutorial, 100);
    profile.set(profile::MultiplayerSeen, 1);
    open("MainMenu");
    ASSERT_TRUE(press("SettingsButton"));
    ASSERT_TRUE(shown("SettingsScreen"));
    EXPECT_FALSE(shown("QuitButton")) << "the first exit control hides with the settings open";
  }
  float musicVolume() { return sound().music()->volume(); }
  int buttonLogs() { return count(logs, "Button"); }
};

TEST_F(Settings, VolumeStepsByTwentyBetweenItsLimitsSilently) {
  profile.set(profile::Volume, 100);
  openSettings();
  EXPECT_FALSE(shown("DoneButton"));
  // Taken after the settings button's own tap, so that the comparison at the end covers the volume
  // buttons alone.
  const std::size_t shots = oneShots().size();
  const std::string levels[] = {"icon_volume_5", "icon_volume_4", "icon_volume_3", "icon_volume_2", "icon_volume_1",
                                "icon_volume_0"};
  EXPECT_EQ(picture("VolumeLevel"), levels[0]);
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
  for (int i = 1; i <= 5; ++i) {
    const int before = buttonLogs();
    ASSERT_TRUE(press("VolumeDownButton"));
    // The second press gives 100 - 40 = 60, with picture icon_volume_3 and music at 0.6.
    EXPECT_EQ(profile.get(profile::Volume), 100 - 20 * i);
    EXPECT_EQ(buttonLogs(), before + 1);
    EXPECT_EQ(picture("VolumeLevel"), levels[i]);
    EXPECT_NEAR(musicVolume(), (100 - 20 * i) / 100.0f, 1e-6);
  }
  EXPECT_TRUE(shown("DoneButton"));
  const int before = buttonLogs();
  // The press is accepted but changes nothing at 0. An unchanged log count shows that the step was
  // skipped, not stored again.
  ASSERT_TRUE(press("VolumeDownButton"));
  EXPECT_EQ(profile.get(profile::Volume), 0);
  EXPECT_EQ(buttonLogs(), before) << "at the limit: nothing played, nothing stored";
  // Five presses lead from 0 back to 100, and the other two must stop at the upper limit.
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(press("VolumeUpButton"));
  EXPECT_EQ(profile.get(profile::Volume), 100);
  EXPECT_EQ(oneShots().size(), shots) << "the volume buttons make no sound";
}

// An unset volume reads as 0, which is silence and not a default loudness, and the first step up
// is 0 + 20.
TEST_F(Settings, AnUnsetVolumePlaysAtZeroAndOnePressStoresTwenty) {
  openSettings();
  EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
  EXPECT_EQ(picture("VolumeLevel"), "icon_volume_0");
  ASSERT_TRUE(press("VolumeUpButton"));
  EXPECT_EQ(profile.get(profile::Volume), 20);
}

TEST_F(Settings, AVolumeOffTheStepsIsLeftAlone) {
  profile.set(profile::Volume, 100);
  openSettings();
  // 55 is not a multiple of 20 and so has no picture of its own. The picture and the loudness of
  // the last valid level stay in place.
  profile.set(profile::Volume, 55);
  frame();
  EXPECT_EQ(picture("VolumeLevel"), "icon_volume_5");
  EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
}

TEST_F(Settings, TheColourButtonCyclesOneStepAndOneTriggerAPress) {
  openSettings();
  EXPECT_EQ(picture("TableColorButton"), "cloth_blue");
  const char* pictures[] = {"cloth_yellow", "cloth_violet", "cloth_green", "cloth_blue"};
  // Trigger names are matched as text, so "Voilet" has to be spelled here as the panel's animator
  // spells it.
  const char* triggers[] = {"Yellow", "Voilet", "Green", "Blue"};
  engine::Animator& panel = *must("TableColorPanel").animator();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(press("TableColorButton"));
    // Starting from blue, the presses store 2, 3, 4 and then 1: for i = 3 the formula gives 4 % 4
    // + 1 = 1.
    EXPECT_EQ(profile.get(profile::TableColor), (i + 1) % 4 + 1);
    EXPECT_EQ(picture("TableColorButton"), pictures[i]);
    EXPECT_EQ(panel.currentState(), triggers[i]);
    // A trigger left set could fire a second transition later, so all four must be clear after
    // every press.
    for (const char* t : triggers) EXPECT_FALSE(panel.isTriggerSet(t)) << "each trigger taken once";
  }
  EXPECT_TRUE(shown("DoneButton"));
  ASSERT_TRUE(press("DoneButton"));
  EXPECT_TRUE(shown("MainScreen"));
  EXPECT_TRUE(shown("QuitButton"));
}

TEST_F(Settings, TheColourPictureFollowsTheStoredColour) {
  profile.set(profile::TableColor, 3);
  openSettings();
  EXPECT_EQ(picture("TableColorButton"), "cloth_violet");
  // The step starts from the stored 3 and not from the scene's initial picture, which gives 4.
  ASSERT_TRUE(press("TableColorButton"));
  EXPECT_EQ(profile.get(profile::TableColor), 4);
}

TEST_F(Settings, TheMusicSwitchPausesAndResumesAndTheSceneResetsItsPicture) {
  profile.set(profile::Volume, 100);
  openSettings();
  auto* music = sound().music();
  ASSERT_TRUE(music->isPlaying());
  ASSERT_TRUE(press("SoundButton"));
  EXPECT_TRUE(music->isPaused());
  EXPECT_EQ(picture("SoundButton"), "icon_sound_off");
  EXPECT_EQ(profile.get(profile::Sound), 0);
  // Counted after the switch has paused the music, so the back button's tap would be the sound
  // that raises it.
  const std::size_t shots = oneShots().size();
  ASSERT_TRUE(press("SettingsScreen/BackButton"));
  EXPECT_EQ(oneShots().size(), shots) << "with the music paused no button taps";

  open("MainMenu");
  ASSERT_TRUE(press("SettingsButton"));
  EXPECT_EQ(picture("SoundButton"), "icon_sound_on") << "the scene's picture, whatever the music does";
  EXPECT_TRUE(music->isPaused()) << "entering the menu does not unpause";
  // The switch goes by its picture and not by the state of the music. After the reload the two
  // disagree, so it takes a first press to bring the picture in line and a second to resume.
  ASSERT_TRUE(press("SoundButton"));  // shows "on" already: pauses again
  EXPECT_EQ(profile.get(profile::Sound), 0);
  ASSERT_TRUE(press("SoundButton"));
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(profile.get(profile::Sound), 1);
  EXPECT_EQ(picture("SoundButton"), "icon_sound_on");
}

TEST_F(Settings, OnATableTheMusicPlaysQuietAndBackInTheMenuAtTheSetting) {
  profile.set(profile::Volume, 60);
  openSettings();
  EXPECT_NEAR(musicVolume(), 0.6f, 1e-6);
  open("1AI");
  frame();
  // A table uses a fixed 0.05 whatever the setting is. The stored 60 is left alone, so the menu
  // can return to 0.6.
  EXPECT_NEAR(musicVolume(), 0.05f, 1e-6);
  open("MainMenu");
  EXPECT_NEAR(musicVolume(), 0.6f, 1e-6);
}

TEST_F(Settings, TheRulesViewerPagesWithButtonsAndArrowKeys) {
  openSettings();
  ASSERT_TRUE(press("RulesButton"));
  ASSERT_TRUE(shown("RulesViewer"));
  EXPECT_EQ(text("RulesViewer/Card/Title"), "How to play");
  // The first page has no way back and the last no way on: the button that would leave the range
  // is hidden.
  EXPECT_FALSE(shown("RulesViewer/Card/PrevButton"));
  ASSERT_TRUE(press("RulesViewer/Card/NextButton"));
  EXPECT_EQ(text("RulesViewer/Card/Title"), "Captures");
  app.input().setKey(engine::Key::Right, true);
  frame();
  EXPECT_EQ(text("RulesViewer/Card/Title"), "Winning");
  EXPECT_FALSE(shown("RulesViewer/Card/NextButton"));
  frame(3);  // held, not pressed again
  EXPECT_EQ(text("RulesViewer/Card/Title"), "Winning");
  app.input().setKey(engine::Key::Right, false);
  // Right is released and Left pressed before the same frame, so that frame sees one new press and
  // goes back a single page.
  app.input().setKey(engine::Key::Left, true);
  frame();
  EXPECT_EQ(text("RulesViewer/Card/Title"), "Captures");
  // The title and the page are separate objects, so both are checked: the shown page must change
  // along with the title, and the page left behind must be hidden.
  EXPECT_TRUE(shown("RulesViewer/Card/Pages/Captures"));
  EXPECT_FALSE(shown("RulesViewer/Card/Pages/Winning"));
}

}  // namespace
}  // namespace fetest
