// The main menu: mode entry and its fee, screen switching, rate-us, quitting.
#include <set>

#include "front_end_fixture.h"
#include "frontend/finding_text_blink.h"
#include "frontend/front_end_settings.h"

namespace fetest {
namespace {

constexpr const char* kStore = "https://shop.test/pilorin";  // a store page the deployment names

using frontend::FindingTextBlink;

class Menu : public FrontEnd {
 protected:
  // Writes the profile first and opens the scene after, so the menu starts from these values. It
  // may be called again within a test to get a fresh menu; coins go in as given, even when
  // negative.
  void openMenu(std::int32_t coins) {
    profile.set(profile::PlayerName, "Robin");
    profile.set(profile::Coins, coins);
    profile.set(profile::Tutorial, 100);
    profile.set(profile::MultiplayerSeen, 1);
    open("MainMenu");
    frame();
  }
};

struct EntryCase {
  const char* what;
  std::int32_t coins;
  bool reachable;
  bool online;  // the simulated online table, else against the computer
  int seats;
  const char* scene;    // where the player ends up
  const char* message;  // the message panel's text, or null when it stays hidden
  // GoogleTest finds this by its name and prints the case's description instead of the raw bytes
  // of the struct.
  friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.what; }
};

class MenuEntry : public Menu, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(MenuEntry, TakesTheFeeOrRefusesWithItsMessage) {
  const EntryCase& c = GetParam();
  device.setReachable(c.reachable);
  openMenu(c.coins);
  // Marker values, set once the menu is open. An entry writes 0 or 1 to NameGiven and the seat
  // count to No, so a 7 and a 0 still there afterwards show that nothing was written.
  profile.set(profile::PlayerScene, 9);
  profile.set(profile::No, 0);
  profile.set(profile::NameGiven, 7);
  ASSERT_TRUE(press("MainScreen/PlayButton"));
  ASSERT_TRUE(press(c.online ? "OnlineButton" : "VsComputerButton"));
  // Builds the path of the seat button, such as "CoverForAI/Card/Seats2Button" for two seats
  // against the computer.
  const std::string seatButton = std::string(c.online ? "CoverForPlayer" : "CoverForAI") + "/Card/Seats" +
                                 std::to_string(c.seats) + "Button";
  ASSERT_TRUE(press(seatButton));

  EXPECT_EQ(scene(), c.scene);
  // A refusal must leave the coins and all three markers as they were, not just keep the player in
  // the menu.
  if (c.message) {
    EXPECT_TRUE(shown("NotEnoughMoney"));
    EXPECT_EQ(text("NotEnoughMoney/Message"), c.message);
    EXPECT_EQ(profile.get(profile::Coins), c.coins) << "a refusal takes nothing";
    EXPECT_EQ(profile.get(profile::No), 0);
    EXPECT_EQ(profile.get(profile::NameGiven), 7);
    EXPECT_EQ(profile.get(profile::PlayerScene), 9);
  } else {
    // The fee is 100 for either mode, so a player with exactly 100 enters and is left with 0.
    EXPECT_EQ(profile.get(profile::Coins), c.coins - 100);
    EXPECT_EQ(profile.get(profile::No), c.seats);
    EXPECT_EQ(profile.get(profile::NameGiven), c.online ? 1 : 0);
    EXPECT_EQ(profile.get(profile::PlayerScene), c.online ? 4 : 9) << "only the online entry writes it";
  }
}

// 100 coins is the lowest balance let in and 99 the highest refused. The network matters only for
// the online table, and the last case, with neither network nor coins, fixes the order: the
// connection message wins over the money message.
INSTANTIATE_TEST_SUITE_P(
    Fees, MenuEntry,
    ::testing::Values(
        EntryCase{"computer, exactly 100", 100, true, false, 2, "1AI", nullptr},
        EntryCase{"computer, 99", 99, true, false, 3, "MainMenu", "NOT ENOUGH MONEY TO GO AHEAD"},
        EntryCase{"computer, no network", 100, false, false, 5, "1AI", nullptr},
        EntryCase{"online, exactly 100", 100, true, true, 4, "MatchMakingScene", nullptr},
        EntryCase{"online, 99", 99, true, true, 2, "MainMenu", "NOT ENOUGH MONEY TO GO AHEAD"},
        EntryCase{"online, no network", 100, false, true, 2, "MainMenu", "You Are Not Connected To Internet"},
        EntryCase{"online, no network, no coins", 0, false, true, 3, "MainMenu", "You Are Not Connected To Internet"}),
    [](const ::testing::TestParamInfo<EntryCase>& i) {
      std::string n = i.param.what;
      // Test names allow only letters, digits and underscores, so "computer, 99" becomes
      // "computer__99". The cast is needed because isalnum is undefined for a negative char.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(Menu, TheMessagePanelClosesAndTheNextEntryWorks) {
  openMenu(99);
  ASSERT_TRUE(press("MainScreen/PlayButton"));
  ASSERT_TRUE(press("VsComputerButton"));
  ASSERT_TRUE(press("CoverForAI/Card/Seats2Button"));
  ASSERT_TRUE(press("NotEnoughMoney/OkButton"));
  EXPECT_FALSE(shown("NotEnoughMoney"));
  profile.set(profile::Coins, 250);
  // The seat chooser is still open under the closed message, so the same button works without
  // going back. The new balance of 250 counts at once, and 250 - 100 leaves 150.
  ASSERT_TRUE(press("CoverForAI/Card/Seats2Button"));
  EXPECT_EQ(scene(), "1AI");
  EXPECT_EQ(profile.get(profile::Coins), 150);
}

TEST_F(Menu, ShowsTheProfileAndPutsANegativeBalanceBackToZero) {
  profile.set(profile::YourWins, 12);
  profile.set(profile::Trophies, 35);
  openMenu(-40);
  // The profile itself is corrected, not just the number on screen.
  EXPECT_EQ(profile.get(profile::Coins), 0);
  EXPECT_EQ(text("CoinsCount"), "0");
  EXPECT_EQ(text("WinsCount"), "12");
  EXPECT_EQ(text("TrophiesCount"), "35");
  EXPECT_EQ(text("PlayerName"), "Robin");
  profile.set(profile::Coins, 1234);
  profile.set(profile::PlayerName, "Kim");
  // The texts follow the profile while the menu is open: one frame brings the new values, with no
  // reload.
  frame();
  EXPECT_EQ(text("CoinsCount"), "1234");
  EXPECT_EQ(text("PlayerName"), "Kim");
}

TEST_F(Menu, EveryPressOfPlayCountsTowardRateUsAndTheTenthShowsThePrompt) {
  openMenu(500);
  ASSERT_TRUE(press("MainScreen/PlayButton"));
  EXPECT_TRUE(shown("PlayScreen"));
  EXPECT_FALSE(shown("MainScreen"));
  EXPECT_FALSE(shown("TopBar"));
  // With the play screen open, the same operation still counts (the menu's play control is hidden).
  for (int i = 0; i < 8; ++i) component<FindingTextBlink>().PlayButton();
  frame();
  // One real press and eight direct calls make nine, one short of the prompt.
  EXPECT_EQ(profile.get(profile::RateUs), 9);
  EXPECT_FALSE(shown("RateUsPanel"));
  component<FindingTextBlink>().PlayButton();
  frame();
  EXPECT_EQ(profile.get(profile::RateUs), 10);
  EXPECT_TRUE(shown("RateUsPanel"));
}

TEST_F(Menu, RateUsLaterComesBackAfterTenMorePressesAndNeverStopsIt) {
  // The served text ends in a line break, while the address opened further down has to be without
  // it.
  http.setRoute("/store.txt", platform::HttpResponse::success(200, std::string(kStore) + "\n"));
  openMenu(500);
  auto& m = component<FindingTextBlink>();
  for (int i = 0; i < 10; ++i) m.PlayButton();
  frame();
  ASSERT_TRUE(shown("RateUsPanel"));

  ASSERT_TRUE(press("LaterButton"));
  EXPECT_FALSE(shown("RateUsPanel"));
  // Later starts the count again from 0, so nine more presses stay quiet and the tenth brings the
  // prompt back.
  EXPECT_EQ(profile.get(profile::RateUs), 0);
  for (int i = 0; i < 9; ++i) m.PlayButton();
  frame();
  EXPECT_FALSE(shown("RateUsPanel"));
  m.PlayButton();  // the twentieth press from the start
  frame();
  EXPECT_TRUE(shown("RateUsPanel"));

  ASSERT_TRUE(press("RateNowButton"));
  ASSERT_EQ(device.openedUrls().size(), 1u);
  EXPECT_EQ(device.openedUrls()[0], kStore) << "the deployment's store page";
  frame();
  EXPECT_TRUE(shown("RateUsPanel")) << "rating now leaves the prompt up";

  ASSERT_TRUE(press("NeverButton"));
  // Never is stored as 99 in the same counter that holds the presses.
  EXPECT_EQ(profile.get(profile::RateUs), 99);
  // Enough presses to reach ten many times over, had the count started again.
  for (int i = 0; i < 200; ++i) m.PlayButton();
  frame();
  EXPECT_FALSE(shown("RateUsPanel"));
}

TEST_F(Menu, TheSeparateRateButtonDependsOnThePlatform) {
  struct Case {
    const char* kind;
    const char* url;  // null: nothing opened
  };
  http.setRoute("/store.txt", platform::HttpResponse::success(200, std::string(kStore) + "\n"));
  for (const Case& c : {Case{"android", kStore}, Case{"ios", kStore},
                        // In a browser the button opens the store page, as the prompt does.
                        Case{"web", kStore}, Case{"native", nullptr}}) {
    SCOPED_TRACE(c.kind);
    // The platform is set before the menu opens, so each case gets a menu that starts on its own
    // platform.
    device.setPlatformKind(c.kind);
    openMenu(0);
    // The device keeps the addresses opened by earlier cases, so each case looks only at how much
    // the list grew.
    const std::size_t before = device.openedUrls().size();
    component<FindingTextBlink>().RateUs();
    if (c.url) {
      ASSERT_EQ(device.openedUrls().size(), before + 1);
      EXPECT_EQ(device.openedUrls().back(), c.url);
    } else {
      EXPECT_EQ(device.openedUrls().size(), before);
    }
  }
}

// The store page is the deployment's: what the server publishes, else the build's store
// settings, else the game's own page; with none of them "Rate now" says there is none.
// Nothing made up, and nothing that is not a web address, is ever opened.
TEST_F(Menu, RateNowOpensTheDeploymentsStorePageOrTheGamesOwnOrSaysThereIsNone) {
  struct Case {
    const char* what;
    platform::HttpResponse published;
    const char* ownPage;
    const char* opened;  // null: the message instead
  };
  // The answers try what a server may send: a line ending of \r\n that must be trimmed, a 404
  // whose text must not be taken for an address, a javascript: line that must give way to the
  // game's page, and a failed request. With an empty ownPage nothing is left to open, and the
  // message shows.
  const Case cases[] = {
      {"published", platform::HttpResponse::success(200, "https://shop.test/app?id=7\r\n"), "https://game.test/", "https://shop.test/app?id=7"},
      {"none published, the game's page", platform::HttpResponse::success(404, "Not found\n"), "https://game.test/", "https://game.test/"},
      {"not a web address", platform::HttpResponse::success(200, "javascript:alert(1)\n"), "https://game.test/", "https://game.test/"},
      {"not reached", platform::HttpResponse::failure(platform::HttpResult::NetworkError, "down"), "", nullptr},
      {"none anywhere", platform::HttpResponse::success(404, ""), "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frontend::FrontEndSettings settings;
    settings.ownPageUrl = c.ownPage;
    app.provide<frontend::FrontEndSettings>(&settings);
    http.setRoute("/store.txt", c.published);
    device.setPlatformKind("web");
    // One press short of the prompt, so the single PlayButton() below brings it up.
    profile.set(profile::RateUs, 9);
    openMenu(500);
    frame(2);
    component<FindingTextBlink>().PlayButton();
    frame();
    const std::size_t before = device.openedUrls().size();
    ASSERT_TRUE(press("RateNowButton"));
    if (c.opened) {
      ASSERT_EQ(device.openedUrls().size(), before + 1);
      EXPECT_EQ(device.openedUrls().back(), c.opened);
      EXPECT_FALSE(shown("NotEnoughMoney"));
    } else {
      EXPECT_EQ(device.openedUrls().size(), before);
      // NotEnoughMoney is the menu's general message panel; here it carries the text about the
      // store page.
      EXPECT_TRUE(shown("NotEnoughMoney"));
      EXPECT_EQ(text("NotEnoughMoney/Message"), FindingTextBlink::NoStorePageText);
    }
    // Goes through the whole list, including what earlier cases opened.
    for (const std::string& url : device.openedUrls()) EXPECT_EQ(url.find(".example"), std::string::npos) << url;
    // Takes the pointer back before settings goes out of scope at the end of this pass.
    app.provide<frontend::FrontEndSettings>(nullptr);
  }
}

TEST_F(Menu, RandomRoomStaysWithinItsRange) {
  openMenu(0);
  auto& m = component<FindingTextBlink>();
  // low starts far above the range and high below it, so the first draw replaces both.
  std::int32_t low = 1 << 30, high = 0;
  // The range holds 88888 values and 89 of them lie below 11200. If the draws are even, 200000 of
  // them land there about 200 times, so missing either end by chance is practically impossible.
  for (int i = 0; i < 200000; ++i) {
    const std::int32_t r = m.RandomRoom();
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_GE(low, 11111);
  EXPECT_LE(high, 99998);
  EXPECT_LT(low, 11200) << "the range starts at 11111";
  EXPECT_GT(high, 99900) << "and reaches up to 99998";
}

TEST_F(Menu, HoldingBackShowsTheQuitQuestionWhichStaysAfterRelease) {
  openMenu(0);
  EXPECT_FALSE(shown("ReallySure"));
  // The key counts as held until it is set to false, so the frame that follows sees it down.
  app.input().setKey(engine::Key::Back, true);
  frame();
  EXPECT_TRUE(shown("ReallySure"));
  app.input().setKey(engine::Key::Back, false);
  // Several frames without the key show that the question does not depend on holding it; No is
  // what closes it.
  frame(5);
  EXPECT_TRUE(shown("ReallySure"));
  ASSERT_TRUE(press("ReallySure/Card/NoButton"));
  EXPECT_FALSE(shown("ReallySure"));
  EXPECT_EQ(device.quitCount(), 0);
}

TEST_F(Menu, QuitAsksThenStopsTheMusicAndQuits) {
  openMenu(0);
  ASSERT_TRUE(press("MainScreen/QuitButton"));
  ASSERT_TRUE(shown("ReallySure"));
  ASSERT_TRUE(press("ReallySure/Card/YesButton"));
  // The quit button alone only asks. The device is told to quit once, after Yes.
  EXPECT_EQ(device.quitCount(), 1);
  EXPECT_FALSE(sound().music()->isPlaying());
}

TEST_F(Menu, ScreensSwitchAndComeBack) {
  openMenu(0);
  ASSERT_TRUE(press("MainScreen/PlayButton"));
  ASSERT_TRUE(press("VsComputerButton"));
  EXPECT_TRUE(shown("CoverForAI"));
  ASSERT_TRUE(press("FriendsButton"));
  EXPECT_TRUE(shown("PlayWithFriendPanel"));
  EXPECT_FALSE(shown("CoverForAI"));
  ASSERT_TRUE(press("JoinRoomButton"));
  EXPECT_TRUE(shown("JoinPanel"));
  // Called directly with the join panel open on top of the play screen: one call has to close
  // every panel of that screen and bring back the main screen and the top bar.
  component<FindingTextBlink>().BackPlayButton();
  frame();
  for (const char* hidden : {"PlayScreen", "CoverForAI", "CoverForPlayer", "PlayWithFriendPanel", "JoinPanel"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  EXPECT_TRUE(shown("MainScreen"));
  EXPECT_TRUE(shown("TopBar"));

  ASSERT_TRUE(press("SettingsButton"));
  EXPECT_TRUE(shown("SettingsScreen"));
  EXPECT_FALSE(shown("MainScreen"));
  ASSERT_TRUE(press("SettingsScreen/BackButton"));
  EXPECT_TRUE(shown("MainScreen"));
  EXPECT_TRUE(shown("QuitButton"));
}

TEST_F(Menu, TheFriendsButtonsOpenTheLobbyPanels) {
  openMenu(0);
  ASSERT_TRUE(press("MainScreen/PlayButton"));
  ASSERT_TRUE(press("FriendsButton"));
  // No room service on this phone: creating a room says so (the lobby's own tests connect).
  ASSERT_TRUE(press("CreateRoomButton"));
  EXPECT_FALSE(shown("JoiningPanel"));
  EXPECT_TRUE(shown("NotEnoughMoney"));
  EXPECT_EQ(text("NotEnoughMoney/Message"), "You Are Not Connected To Internet");
  EXPECT_EQ(text("ConnectionText"), "Offline");
  // The refusal leaves the friends panel open, so after OK the join button can be pressed straight
  // away.
  ASSERT_TRUE(press("NotEnoughMoney/OkButton"));
  ASSERT_TRUE(press("JoinRoomButton"));
  EXPECT_TRUE(shown("JoinPanel"));
  ASSERT_TRUE(press("JoinPanel/Card/BackButton"));
  EXPECT_FALSE(shown("JoinPanel"));
}

TEST_F(Menu, TheMenuStartRestoresMusicEffectsAndClock) {
  open("MainMenu");
  // The pointer is used again after the second open, which relies on the sound object outliving a
  // scene load.
  auto* sm = &sound();
  // Each setting is put wrong on purpose, so the checks can pass only if opening the menu sets it
  // right.
  sm->music()->setMute(true);
  sm->SecondOne->setEnabled(false);
  app.setTimeScale(0);
  app.setKeepAwake(false);
  open("MainMenu");
  EXPECT_FALSE(sm->music()->mute());
  EXPECT_TRUE(sm->SecondOne->enabled());
  EXPECT_EQ(app.timeScale(), 1.0f);
  EXPECT_TRUE(app.keepAwake());
}

// No control of the menu reaches the money operation: every button of the scene, pressed in a
// fresh menu, leaves the coins where they were.
TEST_F(Menu, NoControlSetsTheMoneyOperationsBalance) {
  openMenu(7);
  // Paths are kept rather than pointers, because every pass opens the scene anew and looks its
  // button up again.
  std::vector<std::string> paths;
  // A std::function, so that the lambda can call itself. The path is passed by value, so each
  // branch extends its own copy.
  std::function<void(engine::GameObject*, std::string)> walk = [&](engine::GameObject* o, std::string path) {
    path += (path.empty() ? "" : "/") + o->name();
    if (o->button()) paths.push_back(path);
    for (engine::GameObject* c : o->children()) walk(c, path);
  };
  for (engine::GameObject* r : app.sceneRoots()) walk(r, "");
  // Makes sure the walk really found the scene's buttons; an empty list would let the loop below
  // pass without a click.
  ASSERT_GT(paths.size(), 60u);
  std::set<std::string> seen;
  for (const std::string& path : paths) {
    // Siblings of the same name share a path, and a lookup by path cannot tell them apart, so each
    // path is tried once.
    if (!seen.insert(path).second) continue;
    openMenu(7);
    engine::GameObject* o = obj(path);
    ASSERT_NE(o, nullptr) << path;
    // The click goes straight to the button, so those on screens that are not open are tried too.
    o->button()->click();
    frame(3);
    EXPECT_NE(profile.get(profile::Coins), 10000) << path;
  }
  // Confirms that 10000 is what Money() writes, and so that the loop compared against the right
  // number.
  component<FindingTextBlink>().Money();
  EXPECT_EQ(profile.get(profile::Coins), 10000);
}

}  // namespace
}  // namespace fetest
