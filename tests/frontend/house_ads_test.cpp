// The house ads behind the advertising interface, and the menu's ads component.
#include <cmath>

#include "front_end_fixture.h"
#include "scenes/fit_text.h"
#include "services/ads/other_object.h"

namespace fetest {
namespace {

using platform::AdsCompletionState;
using services::HouseAds;
using services::OtherObject;

// The tests press the menu's buttons and call its OtherObject component, while the fixture's own
// HouseAds does the work. Results are read from the coins in the profile, the device's log lines
// and the service's state.
class Ads : public FrontEnd {
 protected:
  // The profile is filled in before the scene is built, so the menu starts with a named player and
  // a known number of coins. open() only builds and starts the menu; a test that needs loaded ads
  // runs more frames first, because the service answers a load in a later frame.
  void openMenu(std::int32_t coins = 0) {
    profile.set(profile::PlayerName, "Ada");
    profile.set(profile::Tutorial, 100);
    profile.set(profile::MultiplayerSeen, 1);
    profile.set(profile::Coins, coins);
    open("MainMenu");
  }
  // Counts over the whole log, which is not cleared between steps, so a test that wants the errors
  // of one period must subtract an earlier count.
  int loadErrors() const { return count(device.logLines(), "Error loading Ad Unit: "); }
  int showErrors() const { return count(device.logLines(), "Error showing Ad Unit "); }
  // Returns with the video still running, so the caller decides whether to wait for its end or
  // skip it. A failed assertion here leaves only this helper; the calling test goes on.
  void watchVideo() {
    ASSERT_TRUE(press("FreeCoinsButton"));
    ASSERT_TRUE(press("WatchButton"));
    frame();  // the show reaches the service's next frame
    ASSERT_TRUE(ads->showing());
    ASSERT_EQ(ads->showingPlacement(), "rewardedVideo");
  }
};

TEST_F(Ads, TheMenuInitialisesLoadsAndShowsTheBanner) {
  openMenu();
  frame(3);
  EXPECT_EQ(ads->initializeCount(), 1);
  EXPECT_TRUE(ads->isLoaded("rewardedVideo"));
  EXPECT_TRUE(ads->isLoaded("GameOver"));
  ASSERT_NE(ads->banner(), nullptr);
  EXPECT_TRUE(ads->banner()->activeInHierarchy());
  open("1AI");
  EXPECT_EQ(ads->banner(), nullptr) << "the banner belongs to the menu";
  open("MainMenu");
  frame(3);
  EXPECT_EQ(ads->initializeCount(), 2) << "every visit initialises again";
  EXPECT_NE(ads->banner(), nullptr);
}

TEST_F(Ads, ARewardedVideoWatchedToTheEndPaysOneHundredOnce) {
  openMenu(30);
  frame(3);
  watchVideo();
  EXPECT_TRUE(shown("AdCountdown"));
  // Stops half a second before the end, where the ad must still be up and the 30 coins untouched.
  run(HouseAds::RewardedSeconds - 0.5f);
  EXPECT_TRUE(ads->showing());
  EXPECT_EQ(profile.get(profile::Coins), 30);
  // Steps singly for at most 120 frames (two seconds) and stops in the frame that pays, so the
  // coin's animation is checked right after the payment rather than some time later.
  for (int i = 0; i < 120 && profile.get(profile::Coins) == 30; ++i) frame();
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(profile.get(profile::Coins), 130);
  EXPECT_EQ(must("CoinPicture").animator()->currentState(), "Done") << "the coin's reward animation";
  run(5);
  EXPECT_EQ(profile.get(profile::Coins), 130);
  // A completion the menu did not ask for pays nothing.
  component<OtherObject>().onShowComplete("rewardedVideo", AdsCompletionState::Completed);
  run(1);
  EXPECT_EQ(profile.get(profile::Coins), 130);
  // The reload after the show makes a second video possible.
  EXPECT_TRUE(ads->isLoaded("rewardedVideo"));
  watchVideo();
  // Runs half a second past the end this time, so the second payment is in: 130 + 100 = 230.
  run(HouseAds::RewardedSeconds + 0.5f);
  EXPECT_EQ(profile.get(profile::Coins), 230);
}

TEST_F(Ads, ASkippedVideoPaysNothingButReloads) {
  openMenu(30);
  frame(3);
  watchVideo();
  EXPECT_FALSE(ads->isLoaded("rewardedVideo")) << "a show uses its load up";
  ASSERT_TRUE(press("AdSkip"));
  // Leaves time for the menu to ask for a new load and get its answer. The show used the first
  // load up, so a loaded placement after this can only come from the reload.
  run(1);
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(profile.get(profile::Coins), 30);
  EXPECT_TRUE(ads->isLoaded("rewardedVideo"));
}

TEST_F(Ads, ShowingBeforeAnyLoadFailsIsLoggedAndReloads) {
  profile.set(profile::Tutorial, 100);
  // Initialised directly, before the menu exists, so that the show below fails because nothing is
  // loaded and not because the service is uninitialised.
  ads->initialize("earlier", false);
  app.loadScene("MainMenu");
  frame();  // built, not started: no load asked for yet
  component<OtherObject>().ShowRewardedVideo();
  frame();
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(showErrors(), 1);
  EXPECT_NE(device.logLines().back().find("NOT_READY"), std::string::npos) << device.logLines().back();
  // Twelve frames: enough for the menu to start and for a load to be answered, after which the
  // same call succeeds.
  run(0.2);
  component<OtherObject>().ShowRewardedVideo();
  frame();
  EXPECT_TRUE(ads->showing());
}

TEST_F(Ads, TheFullScreenAdIsAnOverlayThePlayerCloses) {
  openMenu();
  frame(3);
  // Shown without a listener, so nobody is told when it closes and no reload follows from it. That
  // is why the placement is still unloaded at the end of the test.
  ads->show("GameOver", nullptr);
  frame();
  ASSERT_TRUE(ads->showing());
  open("1AI");
  EXPECT_TRUE(ads->showing()) << "it outlives a scene change";
  EXPECT_TRUE(shown("AdClose"));
  EXPECT_FALSE(obj("AdSkip"));
  ASSERT_TRUE(press("AdClose"));
  frame();
  EXPECT_FALSE(ads->showing());
  EXPECT_FALSE(ads->isLoaded("GameOver"));
  ads->show("GameOver", nullptr);
  frame();
  EXPECT_FALSE(ads->showing()) << "not loaded again";
}

TEST_F(Ads, OfflineLoadsFailAndReloadsArePacedWithAtMostOnePending) {
  // Cut off before the menu opens, so its very first loads fail too and the waits grow from the
  // start.
  device.setReachable(false);
  openMenu();
  auto& other = component<OtherObject>();
  // The failures logged while the menu opened are left out of the count.
  int loadsBefore = loadErrors();
  std::vector<double> delays;
  for (int i = 0; i < 60 * 120; ++i) {  // two minutes
    frame();
    // Notes a delay only while a reload is waiting and only when it differs from the last one
    // noted. Repeated waits of 30 s therefore give one entry, and the list shows the steps of the
    // growth.
    if (other.reloadPending() && (delays.empty() || delays.back() != other.nextReloadDelay()))
      delays.push_back(other.nextReloadDelay());
  }
  const int failures = loadErrors() - loadsBefore;
  // Each reload asks for two placements (the banner failure is logged too); waits double from
  // 0.05 s up to 30 s: 0.05 + 0.1 + ... + 25.6 + 30 + 30 ... — about a dozen reloads in two
  // minutes, not thousands.
  EXPECT_GE(failures, 3 * 10);
  // The ten waits from 0.05 s to 25.6 s add up to 51.15 s, and two waits of 30 s bring that to
  // 111.15 s. So about twelve reloads fit into 120 s, with three log lines each: about 36, inside
  // the bounds of 30 and 48.
  EXPECT_LE(failures, 3 * 16);
  ASSERT_GE(delays.size(), 5u);
  for (std::size_t i = 1; i < delays.size(); ++i) EXPECT_GE(delays[i], delays[i - 1]);
  EXPECT_DOUBLE_EQ(delays.back(), OtherObject::MaxReloadDelay);
  EXPECT_LE(other.runningSequences(), 1) << "never more than one reload waiting";

  // The network comes back: the next reload succeeds and the waits start over.
  device.setReachable(true);
  // One second more than the longest wait, so the pending reload comes due wherever it stood when
  // the network returned.
  run(31);
  EXPECT_TRUE(ads->isLoaded("rewardedVideo"));
  EXPECT_DOUBLE_EQ(other.nextReloadDelay(), OtherObject::ReloadDelay);
  EXPECT_NE(ads->banner(), nullptr);
}

TEST_F(Ads, LeavingTheMenuWithAnswersOnTheWayIsSafe) {
  openMenu();
  component<OtherObject>().LoadAd();
  component<OtherObject>().ShowRewardedVideo();
  // No frame runs between the two requests and this load, so both answers are still owed when the
  // menu's component goes away with its scene.
  app.loadScene("1AI");
  frame(3);  // the answers arrive for a menu that is gone
  EXPECT_EQ(scene(), "1AI");
  EXPECT_EQ(ads->banner(), nullptr);
}

TEST_F(Ads, TheGiftPanelOpensAndCloses) {
  openMenu();
  ASSERT_TRUE(press("FreeCoinsButton"));
  EXPECT_TRUE(shown("GiftPanel"));
  // The full path is needed because other panels have a CloseButton too, and a bare name finds the
  // first one in the tree, shown or not.
  ASSERT_TRUE(press("GiftPanel/Card/CloseButton"));
  EXPECT_FALSE(shown("GiftPanel"));
}

TEST(HouseAdsService, CallbacksComeAtTheNextFrameAndNotForAForgottenListener) {
  engine::App app;
  HouseAds houseAds(app);
  // Keeps the placements in the order of the callbacks, so the tests can check both how many came
  // and for which placement.
  struct Listener : platform::AdsLoadListener {
    std::vector<std::string> loaded, failed;
    void onAdLoaded(std::string_view p) override { loaded.emplace_back(p); }
    void onAdFailedToLoad(std::string_view p, platform::AdsLoadError, std::string_view) override { failed.emplace_back(p); }
  } a, b;
  houseAds.load("GameOver", &a);
  app.frame(kStep);
  EXPECT_EQ(a.failed, std::vector<std::string>{"GameOver"}) << "not initialised";
  houseAds.initialize("id", false);
  houseAds.load("GameOver", &a);
  // An unknown placement is answered with a failure as well. With the failure from before
  // initialisation, that makes the two counted below.
  houseAds.load("nonsense", &a);
  houseAds.load("rewardedVideo", &b);
  EXPECT_TRUE(a.loaded.empty()) << "never inside the call";
  // Forgotten after the request but before the frame that would answer it, the moment at which a
  // listener may be destroyed.
  houseAds.forget(&b);
  app.frame(kStep);
  EXPECT_EQ(a.loaded, std::vector<std::string>{"GameOver"});
  EXPECT_EQ(a.failed.size(), 2u);
  EXPECT_TRUE(b.loaded.empty());
  EXPECT_TRUE(houseAds.isLoaded("rewardedVideo")) << "the load happens; only its callback is dropped";
}

// Every promotion's title stays on one line inside its box, above its text, which has room
// for its lines: the two never overlap.
TEST_F(Ads, EachAdsTitleSitsOnOneLineAboveItsText) {
  openMenu(30);
  frame(3);
  // Each pass plays one video and skips it, so three shows in a row are measured. The skip and the
  // second after it let the reload finish; without them the next watchVideo() would find nothing
  // loaded.
  for (int promo = 0; promo < 3; ++promo) {
    SCOPED_TRACE("promotion " + std::to_string(promo));
    watchVideo();
    frame();
    const engine::GameObject& title = must("AdTitle");
    const engine::GameObject& text = must("AdText");
    const engine::Text& tt = *title.text();
    const engine::Text& xt = *text.text();
    // The width is measured at font size one and grows in step with the size, so multiplying by
    // the font size gives the width on the canvas.
    const float titleWidth = scenes::FitText::widthAtOne(tt.text, tt.bold) * tt.fontSize;
    EXPECT_LE(titleWidth, title.transform().size.x) << tt.text << " wraps";
    // Positions are box centres and y grows downwards, so half the height is added to get the
    // title's bottom and taken away to get the text's top.
    const float titleBottom = title.transform().position.y + title.transform().size.y / 2;
    const float textTop = text.transform().position.y - text.transform().size.y / 2;
    EXPECT_LE(titleBottom, textTop) << "the title lies over the text";
    const float textWidth = scenes::FitText::widthAtOne(xt.text, xt.bold) * xt.fontSize;
    // An estimate of the wrapped lines: text 2.3 boxes wide counts as 3 lines. At font size 20 and
    // 1.2 sizes per line, those need a box 72 high.
    const float lines = std::ceil(textWidth / text.transform().size.x);
    EXPECT_LE(lines * xt.fontSize * 1.2f, text.transform().size.y) << xt.text << " overflows its box";
    ASSERT_TRUE(press("AdSkip"));
    run(1);
    ASSERT_FALSE(ads->showing());
  }
}

}  // namespace
}  // namespace fetest
