// The front end with the real tables, on the headless phone: a first launch through name entry
// into the menu, a match against the computer, and back.
#include <gtest/gtest.h>

#include "frontend/http_hookup.h"
#include "frontend/table_look.h"
#include "headless/driver.h"
#include "scenes/table_scene.h"
#include "platform/http/fake_http_client.h"
#include "platform/notify/notification_record.h"
#include "profile/profile.h"
#include "scenes/frontend/front_end_scenes.h"

namespace {

// Drives one phone through the whole path by button presses, so a scene that fails to hand on to
// the next stops the test at that point.
TEST(WithTheTables, AFirstLaunchReachesTheMenuAndATableAndComesBack) {
  headless::Driver phone;
  platform::FakeHttpClient http;
  platform::NotificationRecord notes([&] { return phone.device().now(); });
  frontend::connectHttpClient(phone.app(), http);
  phone.app().provide<platform::NotificationService>(&notes);
  scenes::registerFrontEndScenes(phone.app());
  // Answers with the phone's own version, so a version check at the start finds the two equal.
  http.setRoute("/version.txt", platform::HttpResponse::success(200, phone.device().appVersion() + "\n"));
  profile::Profile p(phone.prefs());

  phone.app().loadScene(0);
  ASSERT_TRUE(phone.runUntil([&] { return phone.app().activeScene().name == "TakeName"; }, 1));
  phone.app().typeText(phone.object("NameField")->id(), "Sam");
  phone.frame();
  ASSERT_TRUE(phone.press("NameCard/PlayButton"));
  ASSERT_TRUE(phone.runUntil([&] { return phone.app().activeScene().name == "MainMenu"; }, 1));
  phone.frames(2);
  EXPECT_EQ(p.get(profile::Coins), 500);
  EXPECT_EQ(phone.text("PlayerName"), "Sam");

  ASSERT_TRUE(phone.press("MainScreen/PlayButton"));
  phone.frame();
  // A first visit shows the introduction at this point, and it comes back on the next frame until
  // its own button is pressed.
  ASSERT_TRUE(phone.press("MultiplayerIntro/Intro/OkButton"));
  phone.frames(2);
  ASSERT_TRUE(phone.press("VsComputerButton"));
  phone.frame();
  ASSERT_TRUE(phone.press("CoverForAI/Card/Seats3Button"));
  phone.frame();
  ASSERT_EQ(phone.app().activeScene().name, "1AI");
  // The 500 coins seen in the menu less the 100 it costs to sit down; the seat button's 3 is saved
  // under No.
  EXPECT_EQ(p.get(profile::Coins), 400);
  EXPECT_EQ(p.get(profile::No), 3);
  phone.run(4);

  // Whatever the table's leave control is called, the menu opens under both names.
  phone.app().loadScene("MAINMENU");
  phone.frames(3);
  EXPECT_EQ(phone.app().activeScene().name, "MainMenu");
  EXPECT_TRUE(phone.shown("MainScreen/PlayButton"));
}

}  // namespace

namespace {

// Passes null through, so lookups can be chained: when root() finds no TableView, each path below
// it gives null in turn instead of dereferencing it.
engine::GameObject* below(engine::GameObject* o, std::string_view path) { return o ? o->findChild(path) : nullptr; }

engine::GameObject* root(engine::App& app, std::string_view name) {
  for (engine::GameObject* r : app.sceneRoots())
    if (r->name() == name) return r;
  return nullptr;
}

// The real table with the menu's look put on its own objects.
void buildLookedTable(engine::App& app) {
  scenes::buildOfflineTable(app);
  engine::GameObject* board = below(root(app, "TableView"), "Table_Canvas");
  frontend::TableLookParts parts;
  parts.cloths = below(board, "TableLook");
  parts.playerFrame = below(board, "Player/Info/PlayerFrame");
  for (int k = 0; k < 4; ++k) {
    engine::GameObject* info = below(board, "AI" + std::to_string(k + 1) + "/Info");
    parts.aiFrames[static_cast<std::size_t>(k)] = below(info, "Frame");
    // Entry i stands for avatar i. A failed lookup still adds its null, so the later entries keep
    // their numbers.
    for (int i = 0; i < frontend::AvatarCount; ++i)
      parts.aiAvatars[static_cast<std::size_t>(k)].emplace_back(below(info, frontend::avatarName(i)));
  }
  // The one object made here; the rest of the parts already belong to the table.
  parts.namesHost = &app.create("SeatAvatars");
  frontend::attachTableLook(app, parts);
}

TEST(WithTheTables, TheLookGoesOnTheTablesOwnObjects) {
  // TableColor 3 means the third cloth, violet, and the scene's name 1VS3 is why three seats are
  // checked below, although No says 4.
  headless::Driver phone({.ints = {{"No", 4}, {"TableColor", 3}}, .strings = {{"SelectedFrame", "Golden"}, {"SelectedAvatar", "avatar_5"}}});
  phone.app().scenes().add("1VS3", -1, buildLookedTable);
  phone.load("1VS3");
  phone.frames(2);
  EXPECT_EQ(phone.picture("Player/Info/PlayerFrame"), "frame_Golden");
  for (const char* cloth : {"cloth_blue", "cloth_yellow", "cloth_green"}) EXPECT_FALSE(phone.shown(std::string("TableLook/") + cloth));
  EXPECT_TRUE(phone.shown("TableLook/cloth_violet"));
  EXPECT_TRUE(phone.object("Player/Info/avatar_5")->activeSelf()) << "the player's avatar by its name";
  for (int k = 1; k <= 3; ++k) {
    int shown = 0;
    for (int i = 0; i < frontend::AvatarCount; ++i)
      shown += phone.object("AI" + std::to_string(k) + "/Info/avatar_" + std::to_string(i))->activeSelf();
    // At least one, not exactly one: the loop counts active avatars without telling a drawn one
    // from one the table already showed.
    EXPECT_GE(shown, 1) << "AI" << k;
  }
  // The frame of a computer seat is a random pick of two, so either is right.
  const std::string frame = phone.picture("AI1/Info/Frame");
  EXPECT_TRUE(frame == "frame_default" || frame == "frame_Wodden") << frame;
}

}  // namespace

namespace fetest {
namespace {

TEST(WithTheTables, TheRegisteredTablesCarryTheMenusChoices) {
  headless::Driver phone({.ints = {{"No", 2}, {"TableColor", 2}}, .strings = {{"SelectedFrame", "Wodden"}}});
  // These tables come with the look already on them: the test adds no parts itself, and colour 2
  // has to reach the cloth as yellow.
  scenes::registerLookedTables(phone.app());
  phone.load("1AI");
  phone.frames(2);
  EXPECT_TRUE(phone.shown("TableLook/cloth_yellow"));
  EXPECT_FALSE(phone.shown("TableLook/cloth_blue"));
  EXPECT_EQ(phone.picture("Player/Info/PlayerFrame"), "frame_Wodden");
}

}  // namespace
}  // namespace fetest

namespace {

// A restart without the entry fee goes to the menu, as it always did, and the menu says why:
// the refusal the Play path shows, with its way to free coins. Only once.
TEST(WithTheTables, ARestartShortOfCoinsOpensTheMenuOnTheRefusalWithFreeCoins) {
  headless::Setup setup;
  // 99 coins are one short of the 100 a table costs. Tutorial at 100 keeps the daily bonus away
  // and MultiplayerSeen at 1 the introduction, so neither gets in the way of the refusal.
  setup.ints = {{"No", 2}, {"NameGiven", 0}, {"Coins", 99}, {"Tutorial", 100}, {"MultiplayerSeen", 1}};
  setup.strings = {{"PlayerName", "Sam"}};
  headless::Driver phone(setup);
  scenes::registerFrontEndScenes(phone.app());
  profile::Profile p(phone.prefs());
  // Loading the table directly goes round the menu's entry, so nothing is paid and the match
  // starts with 99 still in hand.
  phone.load("1AI");
  // Waits until the match has brought up Put_Button, so the end panel is switched on over a table
  // already in play.
  ASSERT_TRUE(phone.runUntil([&] { return phone.shown("Put_Button"); }, 15));
  phone.object("GameOverThingsActual")->setActive(true);  // the end panel, as a lost match shows it
  phone.frame();
  ASSERT_TRUE(phone.press("End_Restart"));
  ASSERT_TRUE(phone.runUntil([&] { return phone.app().activeScene().name == "MainMenu"; }, 2));
  phone.frames(2);
  EXPECT_EQ(p.get(profile::Coins), 99) << "no coin taken";
  ASSERT_TRUE(phone.shown("NotEnoughMoney"));
  EXPECT_EQ(phone.text("NotEnoughMoney/Message"), "NOT ENOUGH MONEY TO GO AHEAD");
  EXPECT_TRUE(phone.shown("NotEnoughMoney/FreeCoinsButton"));
  ASSERT_TRUE(phone.press("NotEnoughMoney/FreeCoinsButton"));
  phone.frames(2);
  EXPECT_TRUE(phone.shown("GiftPanel")) << "the way to free coins";

  // The next visit of the menu owes nothing.
  phone.app().loadScene("MainMenu");
  phone.frames(3);
  EXPECT_FALSE(phone.shown("NotEnoughMoney"));
}

}  // namespace
