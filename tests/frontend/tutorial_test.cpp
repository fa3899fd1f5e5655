// The first-launch tutorial through the real menu, and the name change.
#include "front_end_fixture.h"
#include "frontend/avatar_selection.h"
#include "frontend/finding_text_blink.h"
#include "frontend/tutorial.h"

namespace fetest {
namespace {

// Plays the first-launch tutorial through the menu and checks the order of its stored steps.
// openMenu, step and tap each run note(), which appends the Tutorial value to stages when it
// differs from the last one, so a test can compare the whole path afterwards. The stored value
// decides which tutorial panel shows, and the action of the current step moves it on. Changes made
// by a direct open, press or frame go unrecorded until the next note().
class TutorialFlow : public FrontEnd {
 protected:
  std::vector<std::int32_t> stages;  // every value "Tutorial" held after a frame, changes only

  // Leaves Tutorial alone, so a test can set a step beforehand; a fresh profile starts at 0.
  void openMenu() {
    profile.set(profile::PlayerName, "Ada");
    profile.set(profile::MultiplayerSeen, 1);
    open("MainMenu");
    note();
  }
  void note() {
    const std::int32_t v = profile.get(profile::Tutorial);
    if (stages.empty() || stages.back() != v) stages.push_back(v);
  }
  // Notes after each frame rather than at the end, so a value that lasts a single frame still
  // enters stages.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      frame();
      note();
    }
  }
  ::testing::AssertionResult tap(std::string_view path) {
    auto r = press(path);
    // Read after the press, since the press itself may change the step; the press result is passed
    // on for ASSERT_TRUE.
    note();
    return r;
  }
};

TEST_F(TutorialFlow, RunsZeroOneTwoThreeThenNinetyNineAndAHundredOnlyAlongItsPath) {
  openMenu();
  EXPECT_TRUE(shown("TutorialShop"));
  EXPECT_TRUE(shown("TutorialShopArrow"));

  // Out of order: the avatar screen and an avatar choice at step 0 change nothing.
  ASSERT_TRUE(tap("MainScreen/AvatarsButton"));
  ASSERT_TRUE(tap("Avatar1"));
  EXPECT_EQ(profile.get(profile::Tutorial), 0);
  ASSERT_TRUE(tap("AvatarScreen/BackButton"));

  ASSERT_TRUE(tap("TutorialShop/OpenShopButton"));
  step();
  EXPECT_EQ(profile.get(profile::Tutorial), 1);
  EXPECT_TRUE(shown("ShopPanel"));
  EXPECT_FALSE(shown("ShopButton")) << "the bar's first child hides while the shop is open";
  EXPECT_TRUE(shown("TutorialAvatars"));
  EXPECT_FALSE(shown("TutorialShop"));
  EXPECT_FALSE(shown("TutorialShopArrow"));
  // The shop again, or a choice, at step 1: no advance.
  component<frontend::FindingTextBlink>().OpenShop();
  // Called on the component because the avatar screen is closed at this point.
  must("AvatarGrid").getComponent<frontend::AvatarSelection>()->SelectedAvatarIndex(0);
  step();
  EXPECT_EQ(profile.get(profile::Tutorial), 1);

  // Leaving the menu at step 1 and coming back opens the shop at once.
  open("1AI");
  open("MainMenu");
  EXPECT_TRUE(shown("ShopPanel"));

  ASSERT_TRUE(tap("TutorialAvatars/AvatarsButton"));
  step();
  EXPECT_EQ(profile.get(profile::Tutorial), 2);
  EXPECT_TRUE(shown("AvatarScreen"));
  EXPECT_FALSE(shown("ShopPanel"));
  EXPECT_TRUE(shown("TutorialChoose"));

  // Buttons count from 1 and stored avatars from 0, so Avatar2 stores avatar_1 and index 1.
  ASSERT_TRUE(tap("Avatar2"));
  step();
  EXPECT_EQ(profile.get(profile::Tutorial), 3);
  EXPECT_EQ(profile.get(profile::SelectedAvatar), "avatar_1");
  EXPECT_EQ(profile.get(profile::AvatarIndex), 1);
  EXPECT_TRUE(shown("TutorialDone"));
  EXPECT_FALSE(shown("TutorialChoose"));

  ASSERT_TRUE(tap("TutorialDone/Card/GoButton"));
  step(30);
  EXPECT_TRUE(shown("MainScreen")) << "the end brings the player back to the main screen";
  EXPECT_FALSE(shown("AvatarScreen"));
  EXPECT_FALSE(shown("ShopPanel"));
  EXPECT_FALSE(shown("TutorialDone"));
  EXPECT_FALSE(shown("TutorialAvatars"));

  open("MainMenu");  // a later visit
  step(10);
  EXPECT_EQ(profile.get(profile::Tutorial), 100);
  for (const char* p : {"TutorialShop", "TutorialAvatars", "TutorialChoose", "TutorialDone"}) EXPECT_FALSE(shown(p)) << p;

  // Within the visit that ended it, the tutorial's 99 and the menu's 100 alternate.
  ASSERT_GE(stages.size(), 6u);
  // The size check above keeps begin() + 5 inside the vector.
  const std::vector<std::int32_t> path(stages.begin(), stages.begin() + 5);
  EXPECT_EQ(path, (std::vector<std::int32_t>{0, 1, 2, 3, 99})) << ::testing::PrintToString(stages);
  for (std::size_t i = 4; i < stages.size(); ++i)
    EXPECT_TRUE(stages[i] == 99 || stages[i] == 100) << ::testing::PrintToString(stages);
  EXPECT_EQ(stages.back(), 100);
}

TEST_F(TutorialFlow, ResumesAtTheAvatarScreenAtStepTwo) {
  // Set before the menu opens: a start at step 2 goes straight to the avatar screen.
  profile.set(profile::Tutorial, 2);
  openMenu();
  EXPECT_TRUE(shown("AvatarScreen"));
  EXPECT_FALSE(shown("MainScreen"));
}

TEST_F(TutorialFlow, ChangingTheNameRefusesAnEmptyOneAndStoresAValidOne) {
  profile.set(profile::Tutorial, 100);
  openMenu();
  ASSERT_TRUE(press("SettingsButton"));
  ASSERT_TRUE(press("ChangeNameButton"));
  ASSERT_TRUE(shown("InputFieldPanel"));
  EXPECT_EQ(logs.back(), "Button") << "the name buttons' tap only writes to the log";

  ASSERT_TRUE(press("SaveButton"));
  EXPECT_EQ(text("InputFieldPanel/NameBox/Hint"), "Enter a valid name");
  EXPECT_EQ(profile.get(profile::PlayerName), "Ada");
  EXPECT_TRUE(shown("InputFieldPanel"));

  // The control character is dropped on the way to the profile: four characters typed, Bea stored.
  // A successful save also restores the hint that the refused one replaced.
  type("NewNameField", "Bea\x07");
  ASSERT_TRUE(press("SaveButton"));
  EXPECT_EQ(profile.get(profile::PlayerName), "Bea");
  EXPECT_EQ(text("InputFieldPanel/NameBox/Hint"), "Enter text....");
  EXPECT_FALSE(shown("InputFieldPanel"));
  frame();
  EXPECT_EQ(text("PlayerName"), "Bea");
  EXPECT_EQ(profile.get(profile::Coins), 0) << "renaming pays nothing";
}

TEST_F(TutorialFlow, PublishesItsInstance) {
  openMenu();
  EXPECT_EQ(frontend::Tutorial::Instance(app), &component<frontend::Tutorial>());
}

}  // namespace
}  // namespace fetest
