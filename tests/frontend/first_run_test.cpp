// A new player's first minutes, with a finger's reach: every step shows its screen on top with
// nothing else open, no hint covers a control it does not point at, one prompt shows at a time,
// and every refusal or wait has a way on.
#include "front_end_fixture.h"
#include "frontend/finding_text_blink.h"

namespace fetest {
namespace {

// The menu's dialogs: at most one of them may show at a time.
constexpr const char* kDialogs[] = {"MultiplayerIntro", "TutorialDone", "DailyBonusPanel", "RateUsPanel",
                                    "NotEnoughMoney",   "ReallySure",   "GiftPanel",       "PanelToBuy",
                                    "PanelAfterBuy",    "InputFieldPanel"};

// Each test here runs once for every screen size in the list at the end of the fixture's tests.
class FirstRun : public FrontEnd, public ::testing::WithParamInterface<engine::Screen> {
 protected:
  // Sets the screen before the menu opens, so that the menu is laid out for it. The tutorial stage
  // is left alone, which lets a test store one first and resume from there.
  void newPlayer(std::int32_t coins = 500) {
    app.screen() = GetParam();
    profile.set(profile::PlayerName, "Nour");
    profile.set(profile::Coins, coins);
    open("MainMenu");
  }
  // The names come out in the order of kDialogs, so a test can compare the whole list and not just
  // its length.
  std::vector<std::string> dialogsShown() const {
    std::vector<std::string> out;
    for (const char* d : kDialogs)
      if (shown(d)) out.emplace_back(d);
    return out;
  }
  // The hint card `hint` lies clear of the house banner, which is drawn over everything.
  void expectClearOfTheBanner(const char* hint) {
    frame(3);  // the banner comes once the menu's ads have loaded
    ASSERT_NE(ads->banner(), nullptr);
    // Only nodes that are drawn appear in this list, so a hidden hint leaves card null and fails
    // below with its name.
    const engine::DisplayList& list = app.buildDisplayList();
    const engine::DisplayNode *card = nullptr, *banner = nullptr;
    for (const engine::DisplayNode* n : list.nodes) {
      if (n->id == must(hint).id()) card = n;
      if (n->id == ads->banner()->id()) banner = n;
    }
    ASSERT_NE(card, nullptr) << hint << " is not shown";
    ASSERT_NE(banner, nullptr);
    // The node's corners (0, 0) and (width, height) go through its matrix to give its place on the
    // screen. Two corners describe the box only while the matrix moves and scales without
    // rotating.
    const engine::Vec2 a0 = card->matrix.apply({0, 0}), a1 = card->matrix.apply({card->width, card->height});
    const engine::Vec2 b0 = banner->matrix.apply({0, 0}), b1 = banner->matrix.apply({banner->width, banner->height});
    // Boxes overlap when they do so on both axes. The comparisons are strict, so a hint that ends
    // exactly where the banner begins counts as clear.
    const bool overlap = a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
    EXPECT_FALSE(overlap) << hint << " [" << a0.x << "," << a0.y << "," << a1.x << "," << a1.y << "] under the banner";
  }
  void expectReachable(std::initializer_list<const char*> controls, const char* where) {
    SCOPED_TRACE(where);
    // EXPECT rather than ASSERT, so that one run reports every control that is out of reach.
    for (const char* c : controls) EXPECT_TRUE(reachable(c));
    EXPECT_LE(dialogsShown().size(), 1u) << "more than one prompt at once";
  }
};

TEST_P(FirstRun, TheTutorialShowsEachStepsScreenOnTopAndItsHintsBlockNothing) {
  newPlayer();
  EXPECT_EQ(dialogsShown(), std::vector<std::string>{}) << "the first menu opens on the welcome hint alone";
  EXPECT_TRUE(shown("TutorialShop"));
  expectReachable({"MainScreen/PlayButton", "MainScreen/AvatarsButton", "FreeCoinsButton", "SettingsButton", "QuitButton",
                   "ShopButton", "TutorialShop/OpenShopButton"},
                  "step 0 on the main screen");
  expectClearOfTheBanner("TutorialShop");

  ASSERT_TRUE(tapOn("TutorialShop/OpenShopButton"));
  frame();
  // Opening the shop from the hint is what moves the tutorial from 0 to 1.
  ASSERT_EQ(profile.get(profile::Tutorial), 1);
  expectReachable({"FramesTile", "FreeCoinsTile", "ShopPanel/CloseButton", "TutorialAvatars/AvatarsButton"}, "step 1 in the shop");
  expectClearOfTheBanner("TutorialAvatars");
  // In the frames panel and its purchase dialog nothing of the tutorial lies over the frames.
  ASSERT_TRUE(tapOn("FramesTile"));
  expectReachable({"Wooden/BuyButton", "Rocky/BuyButton", "Golden/BuyButton", "PanelForFrames/BackButton"}, "frames panel");
  ASSERT_TRUE(tapOn("Wooden/BuyButton"));
  expectReachable({"PayCoinsButton", "PayTrophiesButton", "PanelToBuy/Card/BackButton"}, "purchase dialog");
  // Closed from the top down: first the purchase dialog, then the frames panel it was opened from.
  ASSERT_TRUE(tapOn("PanelToBuy/Card/BackButton"));
  ASSERT_TRUE(tapOn("PanelForFrames/BackButton"));

  // The step's own button: the avatar screen on top, the shop and its panels closed.
  ASSERT_TRUE(tapOn("TutorialAvatars/AvatarsButton"));
  frame();
  // The hint's button has moved the tutorial to 2, the one stage at which choosing an avatar
  // carries it on.
  ASSERT_EQ(profile.get(profile::Tutorial), 2);
  for (const char* closed : {"ShopPanel", "PanelForFrames", "PanelToBuy", "MainScreen"}) EXPECT_FALSE(shown(closed)) << closed;
  expectReachable({"Avatar1", "Avatar2", "NextPageButton", "AvatarScreen/BackButton"}, "step 2 on the avatar screen");
  expectClearOfTheBanner("TutorialChoose");

  // Back without choosing: the main screen, every control in reach, a pointer at Avatars.
  ASSERT_TRUE(tapOn("AvatarScreen/BackButton"));
  frame();
  EXPECT_FALSE(shown("PanelForFrames"));
  EXPECT_FALSE(shown("TutorialChoose")) << "the avatar hint stays on the avatar screen";
  EXPECT_TRUE(shown("TutorialAvatarsArrow"));
  expectReachable({"MainScreen/PlayButton", "MainScreen/AvatarsButton", "FreeCoinsButton", "SettingsButton", "QuitButton"},
                  "step 2 back on the main screen");

  ASSERT_TRUE(tapOn("MainScreen/AvatarsButton"));
  // The second avatar is among those open to a player without wins, so the tap is accepted and the
  // tutorial moves to 3.
  ASSERT_TRUE(tapOn("Avatar2"));
  frame();
  ASSERT_EQ(profile.get(profile::Tutorial), 3);
  expectReachable({"TutorialDone/Card/GoButton"}, "step 3");
  ASSERT_TRUE(tapOn("TutorialDone/Card/GoButton"));
  frame();
  EXPECT_EQ(dialogsShown(), std::vector<std::string>{"DailyBonusPanel"}) << "the bonus comes after the tutorial";
  // Nothing is tapped during these 3.2 seconds: the bonus panel has to go away by itself.
  run(3.2);
  EXPECT_EQ(dialogsShown(), std::vector<std::string>{});
  expectReachable({"MainScreen/PlayButton", "SettingsButton", "QuitButton"}, "after the tutorial");
}

TEST_P(FirstRun, TheStepsButtonClosesEverythingTheShopHadOpen) {
  // Stored before newPlayer, which opens the menu and does not reset the stage.
  profile.set(profile::Tutorial, 1);
  // More than the usual 500 coins, so that paying for the golden frame goes through and the panel
  // after the purchase opens.
  newPlayer(3000);
  ASSERT_TRUE(shown("ShopPanel")) << "step 1 resumes in the shop";
  ASSERT_TRUE(tapOn("FramesTile"));
  ASSERT_TRUE(tapOn("Golden/BuyButton"));
  ASSERT_TRUE(tapOn("PayCoinsButton"));
  ASSERT_TRUE(shown("PanelAfterBuy"));
  // Whatever is open, the step's action leaves only the avatar screen.
  must("TutorialAvatars/AvatarsButton").button()->click();
  // The click was made from code, not with tapOn, so it does not depend on the hint's button being
  // in reach among the open panels.
  frame();
  for (const char* closed : {"ShopPanel", "PanelForFrames", "PanelToBuy", "PanelAfterBuy"}) EXPECT_FALSE(shown(closed)) << closed;
  EXPECT_TRUE(reachable("Avatar1"));
  ASSERT_TRUE(tapOn("AvatarScreen/BackButton"));
  frame();
  EXPECT_FALSE(shown("PanelForFrames")) << "Back lands on the main screen, not on a panel left open";
  EXPECT_TRUE(reachable("MainScreen/PlayButton"));
}

TEST_P(FirstRun, TheMultiplayerIntroductionWaitsForThePlayScreen) {
  newPlayer();
  // The main screen must not show the introduction; only the Play button below brings it up.
  EXPECT_FALSE(shown("MultiplayerIntro"));
  ASSERT_TRUE(tapOn("MainScreen/PlayButton"));
  EXPECT_EQ(dialogsShown(), std::vector<std::string>{"MultiplayerIntro"});
  EXPECT_FALSE(reachable("VsComputerButton")) << "the introduction is read first";
  ASSERT_TRUE(tapOn("MultiplayerIntro/Intro/OkButton"));
  frame();
  expectReachable({"VsComputerButton", "OnlineButton", "FriendsButton", "PlayScreen/BackButton"}, "play screen");
}

TEST_P(FirstRun, ShortOfCoinsTheRefusalOffersFreeCoins) {
  // The finished tutorial and the introduction marked as seen keep other prompts away, so the
  // refusal is the only dialog to expect.
  profile.set(profile::Tutorial, 100);
  profile.set(profile::MultiplayerSeen, 1);
  // 40 coins are too few for a two-seat game against the computer.
  newPlayer(40);
  ASSERT_TRUE(tapOn("MainScreen/PlayButton"));
  ASSERT_TRUE(tapOn("VsComputerButton"));
  ASSERT_TRUE(tapOn("CoverForAI/Card/Seats2Button"));
  frame();
  ASSERT_EQ(text("NotEnoughMoney/Message"), "NOT ENOUGH MONEY TO GO AHEAD");
  expectReachable({"NotEnoughMoney/OkButton", "NotEnoughMoney/FreeCoinsButton"}, "refusal");
  ASSERT_TRUE(tapOn("NotEnoughMoney/FreeCoinsButton"));
  EXPECT_EQ(dialogsShown(), std::vector<std::string>{"GiftPanel"});
  EXPECT_TRUE(reachable("GiftPanel/Card/WatchButton"));
  EXPECT_EQ(profile.get(profile::Coins), 40) << "nothing taken, nothing given yet";

  // Without a network the refusal is about the connection: only OK.
  ASSERT_TRUE(tapOn("GiftPanel/Card/CloseButton"));
  EXPECT_TRUE(reachable("CoverForAI/Card/Seats2Button")) << "back at the choice, to try again";
  ASSERT_TRUE(tapOn("CoverForAI/Card/CloseButton"));
  // The coins are still 40, yet the message that follows must name the connection, and free coins
  // would be no help with that.
  device.setReachable(false);
  ASSERT_TRUE(tapOn("OnlineButton"));
  ASSERT_TRUE(tapOn("CoverForPlayer/Card/Seats2Button"));
  frame();
  ASSERT_EQ(text("NotEnoughMoney/Message"), "You Are Not Connected To Internet");
  EXPECT_FALSE(shown("NotEnoughMoney/FreeCoinsButton"));
  EXPECT_TRUE(reachable("NotEnoughMoney/OkButton"));
}

// Two upright and two sideways screens, so every step is checked in both layouts.
INSTANTIATE_TEST_SUITE_P(Screens, FirstRun,
                         ::testing::Values(engine::Screen{360, 640, 3}, engine::Screen{390, 844, 3},
                                           engine::Screen{640, 360, 3}, engine::Screen{1280, 720, 1}),
                         [](const ::testing::TestParamInfo<engine::Screen>& i) {
                           // Gives names such as 360x640. GoogleTest needs each name to be unique
                           // and without punctuation, so the sizes are cut to whole numbers and
                           // joined by a letter.
                           return std::to_string(static_cast<int>(i.param.width)) + "x" +
                                  std::to_string(static_cast<int>(i.param.height));
                         });

// The ways on that do not depend on the screen.
class WaysOn : public FrontEnd {};

TEST_F(WaysOn, EnterGivesTheNameAsTheButtonDoes) {
  open("TakeName");
  // The field is still empty here, so Enter has to lead to the same refusal as the button.
  app.submitInput(must("NameField").id());
  frame();
  EXPECT_TRUE(shown("EmptyNamePanel")) << "an empty name is refused on Enter too";
  ASSERT_TRUE(press("EmptyNamePanel/Card/OkButton"));
  run(0.3);
  type("NameField", "Mo");
  app.submitInput(must("NameField").id());
  run(0.2);
  ASSERT_EQ(scene(), "MainMenu");
  EXPECT_EQ(profile.get(profile::PlayerName), "Mo");
  // Giving a name for the first time leaves the new player with 500 coins.
  EXPECT_EQ(profile.get(profile::Coins), 500);
}

TEST_F(WaysOn, EnterSavesANewName) {
  profile.set(profile::PlayerName, "Ada");
  profile.set(profile::Tutorial, 100);
  open("MainMenu");
  // The panel is shown directly instead of through the menu. It has to be shown, since a hidden
  // field ignores Enter.
  must("InputFieldPanel").setActive(true);
  type("NewNameField", "Grace");
  app.submitInput(must("NewNameField").id());
  // Enter is queued and takes effect in the next frame, as typed text does.
  frame();
  EXPECT_EQ(profile.get(profile::PlayerName), "Grace");
  EXPECT_FALSE(shown("InputFieldPanel"));
}

TEST_F(WaysOn, TheHeaderShowsTheChosenAvatarAndALongNameOnOneLine) {
  profile.set(profile::PlayerName, "Juniper the Brav");
  // Sixteen characters, too wide for the plate at full size. The text must stay whole and the font
  // shrink instead.
  profile.set(profile::Tutorial, 100);
  open("MainMenu");
  EXPECT_EQ(picture("PlayerAvatar"), "button_round") << "none chosen yet";
  EXPECT_EQ(text("PlayerName"), "Juniper the Brav");
  EXPECT_LT(must("PlayerName").text()->fontSize, 18.0f) << "shrunk to its plate";
  profile.set(profile::SelectedAvatar, "avatar_3");
  frame();
  EXPECT_EQ(picture("PlayerAvatar"), "avatar_3");
  // A stored value that names none of the avatars must give the same picture as no choice at all.
  profile.set(profile::SelectedAvatar, "../../etc/passwd");
  frame();
  EXPECT_EQ(picture("PlayerAvatar"), "button_round") << "only the game's own avatars";
}

TEST_F(WaysOn, MatchmakingCanBeLeftAndTheFeeComesBackOnce) {
  profile.set(profile::PlayerName, "Ada");
  profile.set(profile::Tutorial, 100);
  profile.set(profile::PlayerScene, 4);
  profile.set(profile::Coins, 0);  // the fee was taken on the way in
  open("MatchMakingScene");
  run(2);
  ASSERT_TRUE(reachable("CancelButton"));
  // Both presses are queued before a frame runs, so the second arrives although the first has
  // already asked to leave. Paying the fee back for each would give 200 instead of 100.
  app.pressButton(must("CancelButton").id());
  app.pressButton(must("CancelButton").id());  // a double tap
  frame(2);
  EXPECT_EQ(scene(), "MainMenu");
  EXPECT_EQ(profile.get(profile::Coins), 100);

  // The back key: on its release, so the menu does not take the same press as a quit.
  open("MatchMakingScene");
  // The key stays down for ten frames, which must change nothing; leaving waits for the release.
  app.input().setKey(engine::Key::Back, true);
  frame(10);
  EXPECT_EQ(scene(), "MatchMakingScene") << "held, nothing yet";
  app.input().setKey(engine::Key::Back, false);
  // More than the one frame the switch needs, so that the menu also runs for a moment and would
  // show its question if it took the release for itself.
  frame(3);
  EXPECT_EQ(scene(), "MainMenu");
  // The 100 from the first visit plus 100 for this one; open() goes straight to the scene and
  // takes no fee on the way in.
  EXPECT_EQ(profile.get(profile::Coins), 200);
  EXPECT_FALSE(shown("ReallySure"));
}

}  // namespace
}  // namespace fetest
