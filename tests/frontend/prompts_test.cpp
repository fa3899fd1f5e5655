// The menu's prompts: the daily bonus and the first multiplayer visit.
#include "front_end_fixture.h"

namespace fetest {
namespace {

class Prompts : public FrontEnd {
 protected:
  void openMenu(std::int32_t tutorial, std::int32_t multiplayerSeen = 1) {
    profile.set(profile::PlayerName, "Ada");
    profile.set(profile::Tutorial, tutorial);
    profile.set(profile::MultiplayerSeen, multiplayerSeen);
    open("MainMenu");
  }
  // The tutorial's last panel dismissed: from then on the daily check runs every frame.
  void finishTutorial() {
    openMenu(3);
    frame();
    ASSERT_TRUE(press("TutorialDone/Card/GoButton"));
  }
};

TEST_F(Prompts, TheDailyBonusPaysOncePerDayTextAndClosesAfterThreeSeconds) {
  device.setDateText("1/2/2026");
  profile.set(profile::Coins, 40);
  finishTutorial();
  frame();
  EXPECT_TRUE(shown("DailyBonusPanel"));
  EXPECT_EQ(profile.get(profile::Coins), 140);
  EXPECT_EQ(profile.get(profile::LastDay), "1/2/2026");
  EXPECT_EQ(must("CoinPicture").animator()->currentState(), "Done") << "the coin's reward animation";
  EXPECT_EQ(count(oneShots(), "cheer"), 1);
  run(2.9);
  EXPECT_TRUE(shown("DailyBonusPanel"));
  run(0.2);
  EXPECT_FALSE(shown("DailyBonusPanel"));
  EXPECT_FALSE(must("DailyBonusPanel/Card/Reward").activeSelf());
  run(5);
  EXPECT_EQ(profile.get(profile::Coins), 140) << "the check runs every frame, the day pays once";
  EXPECT_EQ(count(oneShots(), "cheer"), 1);

  // A new day text within the visit: the panel and the cheer come, but the reward element is
  // gone with the closed panel, so nothing is paid and the day is not recorded.
  device.setDateText("1/3/2026");
  frame();
  EXPECT_TRUE(shown("DailyBonusPanel"));
  EXPECT_EQ(profile.get(profile::Coins), 140);
  EXPECT_EQ(profile.get(profile::LastDay), "1/2/2026");
}

TEST_F(Prompts, TodaysDayTextShowsNoBonus) {
  device.setDateText("1/2/2026");
  profile.set(profile::LastDay, "1/2/2026");
  finishTutorial();
  run(1);
  EXPECT_FALSE(shown("DailyBonusPanel"));
  EXPECT_EQ(profile.get(profile::Coins), 0);
}

TEST_F(Prompts, ALaterVisitChecksOnlyWhenTheTutorialWasLeftAtNinetyNine) {
  device.setDateText("day one");
  openMenu(100);
  run(1);
  EXPECT_FALSE(shown("DailyBonusPanel"));
  EXPECT_EQ(profile.get(profile::Coins), 0);

  open("1AI");  // a match in between, which ends with the tutorial left at 99
  openMenu(99);
  frame();
  EXPECT_TRUE(shown("DailyBonusPanel"));
  EXPECT_EQ(profile.get(profile::Coins), 100);
  EXPECT_EQ(profile.get(profile::Tutorial), 100);
  device.setDateText("day two");
  run(1);
  EXPECT_EQ(profile.get(profile::Coins), 100) << "at 100 the check no longer runs";
}

TEST_F(Prompts, TheMultiplayerIntroductionShowsUntilClosedThenUnlocksTheButtonsForGood) {
  openMenu(100, 0);
  ASSERT_TRUE(press("MainScreen/PlayButton"));
  EXPECT_TRUE(shown("MultiplayerIntro"));
  EXPECT_FALSE(must("OnlineButton").button()->interactable);
  EXPECT_FALSE(must("FriendsButton").button()->interactable);
  EXPECT_TRUE(must("OnlineButton/Badge/NewMarker").activeSelf());
  must("MultiplayerIntro").setActive(false);  // whatever hides it, it comes back
  frame();
  EXPECT_TRUE(shown("MultiplayerIntro"));

  ASSERT_TRUE(press("MultiplayerIntro/Intro/OkButton"));
  EXPECT_EQ(profile.get(profile::MultiplayerSeen), 1);
  frame();
  EXPECT_FALSE(shown("MultiplayerIntro"));
  EXPECT_FALSE(must("OnlineButton/Badge/NewMarker").activeSelf());
  EXPECT_TRUE(must("OnlineButton").button()->interactable);
  EXPECT_TRUE(must("FriendsButton").button()->interactable);

  open("MainMenu");
  EXPECT_FALSE(shown("MultiplayerIntro"));
  EXPECT_TRUE(must("OnlineButton").button()->interactable);
}

}  // namespace
}  // namespace fetest
