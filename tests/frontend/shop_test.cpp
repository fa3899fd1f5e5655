// The frame shop: payments found by the shown price, the bought look, the choice.
#include <set>

#include "front_end_fixture.h"
#include "frontend/buy_frame.h"
#include "frontend/price.h"

namespace fetest {
namespace {

// Plays purchases in the frame shop through the real menu and checks what they leave in the
// profile, in prefs and on screen. The fixture seeds balances, opens the menu and walks to the
// frames panel; a test then presses an entry's BuyButton, which shows that entry's prices, and a
// pay button, which looks for unbought frames of the shown price. A purchase is recorded in prefs
// as Unlocked under the frame's key, and the entry's look follows at the next frame(). The Wooden
// entry's key is spelled Wodden.
class Shop : public FrontEnd {
 protected:
  // Writes the profile before the menu opens, so the menu starts with these balances and with the
  // tutorial at its final value of 100. It returns void because gtest's ASSERT macros return from
  // the function they stand in.
  void openFrames(std::int32_t coins, std::int32_t trophies) {
    profile.set(profile::PlayerName, "Ada");
    profile.set(profile::Tutorial, 100);
    profile.set(profile::MultiplayerSeen, 1);
    profile.set(profile::Coins, coins);
    profile.set(profile::Trophies, trophies);
    open("MainMenu");
    ASSERT_TRUE(press("ShopButton"));
    ASSERT_TRUE(press("FramesTile"));
    ASSERT_TRUE(shown("PanelForFrames"));
    ASSERT_TRUE(shown("TopBar")) << "the balance stays in sight";
  }
  frontend::price& priceOf(const char* entry) { return *must(entry).getComponent<frontend::price>(); }
  std::string message() { return text("PanelAfterBuy/Card/Message"); }
  // Depends on the order of the entry's children: the first two must both be hidden, and the
  // entry's own button must accept presses.
  bool looksBought(const char* entry) {
    engine::GameObject& e = must(entry);
    return !e.child(0)->activeSelf() && !e.child(1)->activeSelf() && e.button()->interactable;
  }
};

TEST_F(Shop, TheBuyButtonFillsThePricesAndPayingTheExactPriceLeavesNothing) {
  openFrames(500, 0);
  // A balance of 500 against a price of 500 is the boundary: an equal amount has to be enough,
  // leaving 0.
  ASSERT_EQ(priceOf("Wooden").CoinPrice, 500);
  ASSERT_TRUE(press("Wooden/BuyButton"));
  EXPECT_TRUE(shown("PanelToBuy"));
  EXPECT_EQ(text("CoinPrice"), "500");
  EXPECT_EQ(text("TrophyPrice"), std::to_string(priceOf("Wooden").WinsPrice));
  EXPECT_FALSE(looksBought("Wooden"));

  ASSERT_TRUE(press("PayCoinsButton"));
  EXPECT_EQ(prefs.getString("Wodden"), "Unlocked");
  EXPECT_EQ(profile.get(profile::Coins), 0);
  EXPECT_TRUE(shown("PanelAfterBuy"));
  EXPECT_EQ(message(), "The Wooden Frame is Unlocked.");
  frame();
  EXPECT_TRUE(looksBought("Wooden"));
  EXPECT_FALSE(must("Wooden/ChosenMark").activeSelf()) << "bought is not chosen";
  EXPECT_FALSE(shown("PanelToBuy")) << "the purchase is over: only its message stays";
  ASSERT_TRUE(press("PanelAfterBuy/Card/OkButton"));
  EXPECT_FALSE(shown("PanelAfterBuy"));
  EXPECT_FALSE(shown("Wooden/LockShade/Prices")) << "a bought frame shows no price";

  ASSERT_TRUE(press("Wooden"));
  EXPECT_EQ(profile.get(profile::SelectedFrame), "Wodden");
  frame();
  EXPECT_TRUE(must("Wooden/ChosenMark").activeSelf());
}

// One coin short of Wooden's 500, and with trophies below its WinsPrice. The second pay button is
// pressed without reopening the panel, so a refusal must leave it usable.
TEST_F(Shop, ShortBalancesShowTheirMessageAndWriteNothing) {
  openFrames(499, 19);
  ASSERT_TRUE(press("Wooden/BuyButton"));
  ASSERT_TRUE(press("PayCoinsButton"));
  EXPECT_EQ(message(), "Not Enough Money");
  ASSERT_TRUE(press("PayTrophiesButton"));
  EXPECT_EQ(message(), "Not Enough To Buy");
  EXPECT_EQ(prefs.getString("Wodden"), "");
  EXPECT_EQ(profile.get(profile::Coins), 499);
  EXPECT_EQ(profile.get(profile::Trophies), 19);
  frame();
  EXPECT_FALSE(looksBought("Wooden"));
  EXPECT_FALSE(press("Wooden")) << "a frame not bought cannot be chosen";
}

TEST_F(Shop, PaysWithTrophies) {
  openFrames(0, 100);
  ASSERT_TRUE(press("Rocky/BuyButton"));
  const std::int32_t cost = priceOf("Rocky").WinsPrice;
  ASSERT_TRUE(press("PayTrophiesButton"));
  EXPECT_EQ(prefs.getString("Rocky"), "Unlocked");
  EXPECT_EQ(profile.get(profile::Trophies), 100 - cost);
  EXPECT_EQ(message(), "The Rocky Frame is Unlocked.");
}

TEST_F(Shop, TwoUnboughtFramesOfTheShownPriceAreBothBoughtInOnePress) {
  openFrames(1000, 0);
  // Payment goes by price, not by the entry pressed, so both frames match: 1000 - 500 - 500 = 0.
  // Golden keeps its own price and stays unbought.
  priceOf("Rocky").CoinPrice = priceOf("Wooden").CoinPrice;  // 500 each
  ASSERT_TRUE(press("Wooden/BuyButton"));
  ASSERT_TRUE(press("PayCoinsButton"));
  EXPECT_EQ(prefs.getString("Wodden"), "Unlocked");
  EXPECT_EQ(prefs.getString("Rocky"), "Unlocked");
  EXPECT_EQ(prefs.getString("Golden"), "");
  EXPECT_EQ(profile.get(profile::Coins), 0);
  EXPECT_EQ(message(), "The Rocky Frame is Unlocked.") << "the message of the last frame treated";
}

// Wooden is treated before Rocky although Rocky's button was pressed: 700 - 500 leaves 200, which
// is below Rocky's 500. The refusal comes last, so its message replaces the one for the purchase.
TEST_F(Shop, WithEnoughForOnlyOneOfTwoEqualPricesTheFirstIsBoughtAndTheSecondRefused) {
  openFrames(700, 0);
  priceOf("Rocky").CoinPrice = priceOf("Wooden").CoinPrice;
  ASSERT_TRUE(press("Rocky/BuyButton"));
  ASSERT_TRUE(press("PayCoinsButton"));
  EXPECT_EQ(prefs.getString("Wodden"), "Unlocked");
  EXPECT_EQ(prefs.getString("Rocky"), "");
  EXPECT_EQ(profile.get(profile::Coins), 200);
  EXPECT_EQ(message(), "Not Enough Money");
}

TEST_F(Shop, APressMatchingNoUnboughtFrameDoesNothing) {
  prefs.setString("Wodden", "Unlocked");
  openFrames(5000, 500);
  // Called on the component, past the buttons. With 5000 coins, a short balance cannot be why the
  // coin payment does nothing.
  component<frontend::BuyFrame>().Wodden();
  component<frontend::BuyFrame>().Buy();
  component<frontend::BuyFrame>().BuyWithTrophies();
  frame();
  EXPECT_FALSE(shown("PanelAfterBuy"));
  EXPECT_EQ(profile.get(profile::Coins), 5000);
  EXPECT_EQ(profile.get(profile::Trophies), 500);
}

TEST_F(Shop, OnlyTheStoredWordUnlocks) {
  prefs.setString("Golden", "unlocked");
  openFrames(0, 0);
  frame();
  EXPECT_FALSE(looksBought("Golden"));
  // Written while the panel is open: one frame() is enough for the entry to follow prefs.
  prefs.setString("Golden", "Unlocked");
  frame();
  EXPECT_TRUE(looksBought("Golden"));
}

TEST_F(Shop, ThePricesDifferSoTheShownPriceNamesOneFrame) {
  openFrames(0, 0);
  // A set drops duplicates, so a size of 3 proves three different prices; two equal ones could be
  // bought together.
  std::set<std::int32_t> coins, trophies;
  for (const char* f : {"Wooden", "Rocky", "Golden"}) {
    coins.insert(priceOf(f).CoinPrice);
    trophies.insert(priceOf(f).WinsPrice);
  }
  EXPECT_EQ(coins.size(), 3u);
  EXPECT_EQ(trophies.size(), 3u);
}

TEST_F(Shop, ClosingTheShopShowsTheShopButtonAgain) {
  openFrames(0, 0);
  ASSERT_TRUE(press("PanelForFrames/BackButton"));
  EXPECT_FALSE(shown("PanelForFrames"));
  ASSERT_TRUE(press("ShopPanel/CloseButton"));
  EXPECT_FALSE(shown("ShopPanel"));
  EXPECT_TRUE(shown("ShopButton"));
}

}  // namespace
}  // namespace fetest
