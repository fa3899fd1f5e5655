#include <set>

#include "scenes/main_menu_placeholder.h"
#include "scenes/room_table_scene.h"
#include "table_rig.h"

namespace tabletest {
namespace {

// ---- the frame order the table depends on

// The player's last card lands on its twin. Between the landing and the credit the player's
// counter reads 0; the pile's step credits the won cards before the end test of the same
// frame looks, so the player stays in the match.
TEST(FrameOrder, ThePlayersLastCardThatCapturesKeepsThePlayerInTheMatch) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q"});
  r.hand(1, {"5", "8", "9"});
  r.onPile("AI1", "Q");
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return r.counters().PlayerCardsinteger == 0; }, 1));
  EXPECT_EQ(r.pile().CardsTags.size(), 2u) << "landed; the capture is next frame's";
  r.d.frame();
  EXPECT_EQ(r.counters().PlayerCardsinteger, 2);
  EXPECT_TRUE(r.counters().i) << "no end was taken";
  EXPECT_FALSE(r.d.shown("GameOverThingsActual"));
  ASSERT_TRUE(r.d.press("WinningPanel"));
  r.d.frame();
  EXPECT_TRUE(r.d.runUntil([&] { return r.d.shown("Put_Button"); }, 4)) << "and plays on";
}

// AI1's last card takes the pile while AI2 still plays. AI1's counter is 0 while the card is
// in the air (its cover shows); the credit comes before the counters' step of the same frame,
// so the cover is already off in the frame of the capture and AI1 plays its next turn.
TEST(FrameOrder, AComputerSeatsLastCardThatCapturesKeepsItsSeat) {
  Rig r(3);
  r.untilDealt();
  r.hand(0, {"7", "K", "K"});
  r.hand(1, {"7"});
  r.hand(2, {"2", "3", "4"});
  r.pressPut();
  ASSERT_TRUE(r.d.runUntil([&] { return r.d.shown("AI1DeadCover"); }, 4));
  ASSERT_TRUE(r.d.runUntil([&] { return r.d.shown("CaptureBanner"); }, 4));
  EXPECT_EQ(r.counters().AICardsinteger, 2);
  EXPECT_FALSE(r.d.shown("AI1DeadCover"));
  EXPECT_TRUE(r.counters().i);
  ASSERT_TRUE(r.d.press("WinningPanel"));
  const std::int32_t before = r.ai(1).CardsNo;
  ASSERT_TRUE(r.playUntil([&] { return r.ai(1).CardsNo > before; }, 10)) << "AI1 puts again";
}

// ---- what the scene holds

TEST(TableScene, HoldsEveryNamedObjectAndAPackOf52) {
  Rig r(5);
  for (const char* name :
       {"Player", "AI1", "AI2", "AI3", "AI4", "Table_Middle", "Put_Button", "Card5", "SoundManager", "SoundManager2",
        "CaptureBanner", "WinningPanel", "CloseButton", "GameOverThingsActual", "GameOverThings", "WarningThings",
        "PauseMenu", "Lol", "Panel", "The_Button", "Table_Canvas", "The_Button2", "TheMoneyPanel", "CashCanvas",
        "DealorBoi", "CardsForWinner", "TurnLabel", "Countdown", "SoundButton", "AudioButton", "TableLook",
        "PlayerFrame"})
    EXPECT_NE(r.d.object(name), nullptr) << name;
  EXPECT_EQ(r.d.object("Player")->tag(), "Player");
  EXPECT_EQ(r.app().findWithTag("MiddleCard"), r.d.object("MiddleCard"));
  EXPECT_FALSE(r.d.shown("Put_Button")) << "hidden until the first turn after the deal";

  const std::vector<engine::GameObject*>& cards = r.d.object("Deck")->children();
  ASSERT_EQ(cards.size(), 52u);
  std::map<std::string, int> perRank;
  std::set<std::string> names;
  for (engine::GameObject* c : cards) {
    ++perRank[c->tag()];
    names.insert(c->name());
    EXPECT_EQ(c->image()->picture, "card_" + c->name());
    EXPECT_EQ(c->name().substr(0, c->name().size() - 1), c->tag());
  }
  EXPECT_EQ(perRank.size(), 13u);
  for (const auto& [rank, count] : perRank) EXPECT_EQ(count, 4) << rank;
  EXPECT_EQ(names.size(), 52u);
  EXPECT_TRUE(names.count("10H") && names.count("QS") && names.count("AC"));

  // The paths the set-up and the seats take to their labels and cards.
  engine::GameObject* player = r.d.object("Player");
  EXPECT_EQ(player->child(0)->child(0)->child(0)->child(0)->name(), "Name");
  EXPECT_EQ(player->child(0)->child(0)->child(0)->child(1)->name(), "Wins");
  engine::GameObject* ai = r.d.object("AI3");
  EXPECT_EQ(ai->child(0)->child(0)->child(0)->child(0)->text()->text, "AI3");
  EXPECT_EQ(ai->child(1)->child(0)->name(), "Card");
  engine::GameObject* messages = r.d.object("GameOverThingsActual")->child(0);
  EXPECT_EQ(messages->child(1)->name(), "WinMessage");
  EXPECT_EQ(messages->child(2)->name(), "LossMessage");
}

TEST(TableScene, EveryControlHasAnAccessibleNameAndOnlyThePlayersAcceptPresses) {
  Rig r(5);
  const std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* o) {
    if (o->button()) {
      bool named = false;
      for (engine::GameObject* c : o->children()) named = named || (c->text() && !c->text()->text.empty());
      EXPECT_TRUE(named) << o->name() << " has no caption";
      const bool computerSeat = o->name().rfind("PutButton", 0) == 0;
      EXPECT_EQ(o->button()->interactable, !computerSeat) << o->name();
    }
    for (engine::GameObject* c : o->children()) walk(c);
  };
  for (engine::GameObject* root : r.app().sceneRoots()) walk(root);
}

struct Phone {
  float width, height;
};

class TableLayout : public ::testing::TestWithParam<Phone> {};

struct Rect {
  float x0, y0, x1, y1;
  bool inside(float w, float h) const { return x0 >= -0.5f && y0 >= -0.5f && x1 <= w + 0.5f && y1 <= h + 0.5f; }
  bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Rect rectOf(const engine::DisplayList& list, const engine::GameObject* o) {
  for (const engine::DisplayNode* n : list.nodes) {
    if (n->id != o->id()) continue;
    const engine::Vec2 a = n->matrix.apply({0, 0}), b = n->matrix.apply({n->width, n->height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  ADD_FAILURE() << o->name() << " is not drawn";
  return {};
}

// Controls on screen and big enough for a thumb; the seats and the pile clear of each other.
TEST_P(TableLayout, ControlsFitTheScreenAndSeatsKeepClear) {
  const Phone p = GetParam();
  for (int seats = 2; seats <= 5; ++seats) {
    SCOPED_TRACE(std::to_string(seats) + " seats");
    headless::Setup s = setupFor({seats});
    s.screen = {p.width, p.height, 2};
    headless::Driver d(s);
    d.load(scenes::kOfflineTableScene);
    ASSERT_TRUE(d.runUntil([&] { return d.shown("Put_Button"); }, 5));
    for (const char* panel : {"PauseMenu", "GameOverThingsActual", "GameOverThings", "WarningThings"})
      d.object(panel)->setActive(true);
    const engine::DisplayList& list = d.app().buildDisplayList();
    for (const engine::DisplayNode* n : list.nodes) {
      if (!(n->kinds & engine::kNodeButton) || !n->interactable) continue;
      const engine::GameObject* o = d.app().objectById(n->id);
      const Rect rc = rectOf(list, o);
      EXPECT_TRUE(rc.inside(p.width, p.height)) << o->name() << " off the screen";
      EXPECT_GE(rc.x1 - rc.x0, 44 - 0.5f) << o->name();
      EXPECT_GE(rc.y1 - rc.y0, 44 - 0.5f) << o->name();
    }
    std::vector<std::pair<std::string, Rect>> places = {{"Player", rectOf(list, d.object("Player/Info/Badge"))},
                                                        {"pile", rectOf(list, d.object("Card5"))}};
    for (int k = 1; k < seats; ++k)
      places.push_back({"AI" + std::to_string(k), rectOf(list, d.object("AI" + std::to_string(k) + "/Info/Badge"))});
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_TRUE(places[i].second.inside(p.width, p.height)) << places[i].first;
      for (std::size_t j = i + 1; j < places.size(); ++j)
        EXPECT_FALSE(places[i].second.overlaps(places[j].second)) << places[i].first << " / " << places[j].first;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, TableLayout,
                         ::testing::Values(Phone{360, 640}, Phone{640, 360}, Phone{412, 915}, Phone{915, 412}));

// The put card flies from the plate and comes to rest on the middle card.
TEST(TableScene, ThePutCardComesToRestOnTheMiddleCard) {
  Rig r(2);
  r.untilDealt();
  r.hand(0, {"Q", "7", "3"});
  r.hand(1, {"5", "8", "9"});
  r.pressPut();
  ASSERT_TRUE(r.playUntil([&] { return r.pile().CardsTags.size() == 2 && r.turnHolder() == 0; }, 5));
  r.d.run(0.6);  // the middle card shows AI1's card by now
  r.pressPut();
  r.d.run(0.55);
  const engine::DisplayList& list = r.app().buildDisplayList();
  const Rect flying = rectOf(list, r.d.object("Player/CardSpot/FlyingCard"));
  const Rect middle = rectOf(list, r.d.object("MiddleCard"));
  EXPECT_NEAR((flying.x0 + flying.x1) / 2, (middle.x0 + middle.x1) / 2, 1.0);
  EXPECT_NEAR((flying.y0 + flying.y1) / 2, (middle.y0 + middle.y1) / 2, 1.0);
}

// ---- the scene list

TEST(SceneList, TablesAndTheMenuPlaceholderAreReachableByTheirNamesAndPositions) {
  headless::Driver d(setupFor({4, 1}));
  EXPECT_NE(d.app().scenes().find("1AI"), nullptr);
  EXPECT_EQ(d.app().scenes().find(4)->name, scenes::kOnlineTableScene);
  EXPECT_EQ(d.app().scenes().find(2)->name, "MainMenu");
  EXPECT_EQ(d.app().scenes().find("MAINMENU"), d.app().scenes().find("MainMenu"));

  d.app().loadScene(4);
  d.frames(2);
  EXPECT_EQ(d.app().activeScene().buildIndex, 4);
  EXPECT_EQ(d.text("AI2/Info/Badge/Plaque/Name"), d.prefs().getString("AI2name"));
  EXPECT_NE(d.text("AI2/Info/Badge/Plaque/Name"), "AI2");

  // A second registration leaves a real menu alone.
  engine::App app;
  app.scenes().add("MainMenu", 2, [](engine::App&) {});
  scenes::registerMainMenuPlaceholder(app);
  EXPECT_EQ(app.scenes().find("MAINMENU"), nullptr);
}

TEST(SceneList, WithoutAProfileStoreTheTableSaysSoInsteadOfStarting) {
  engine::App app;
  std::vector<std::string> logs;
  app.setLogSink([&](std::string_view l) { logs.emplace_back(l); });
  scenes::registerTableScenes(app);
  app.loadScene("1AI");
  app.frame(kDt);
  app.frame(kDt);
  EXPECT_EQ(app.findComponent<table::GameManager>(), nullptr);
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs[0].find("profile store"), std::string::npos);
}

// Either table, without what it needs, shows why on an otherwise empty screen and starts no
// match: its own text on the one canvas, and a log line that names what is missing.
TEST(SceneList, ATableThatCannotOpenShowsItsOwnNoticeAndNothingElse) {
  struct Case {
    void (*registerScene)(engine::App&);
    const char* scene;
    const char* notice;
    const char* logged;
  };
  for (const Case& c : {Case{scenes::registerTableScenes, scenes::kOfflineTableScene, "The table could not open.", "profile store"},
                        Case{scenes::registerRoomScene, scenes::kRoomTableScene, "The room table could not open.",
                             "room connection"}}) {
    SCOPED_TRACE(c.scene);
    engine::App app;
    std::vector<std::string> logs;
    app.setLogSink([&](std::string_view l) { logs.emplace_back(l); });
    c.registerScene(app);
    app.loadScene(c.scene);
    app.frame(kDt);
    app.frame(kDt);
    const engine::GameObject* notice = app.find("Notice");
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->text(), nullptr);
    EXPECT_EQ(notice->text()->text, c.notice);
    ASSERT_NE(notice->parent(), nullptr);
    EXPECT_EQ(notice->parent()->name(), "Canvas");
    EXPECT_EQ(notice->parent()->parent(), nullptr);
    EXPECT_EQ(app.find("Table_Canvas"), nullptr) << "no table behind the notice";
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(c.logged), std::string::npos) << logs[0];
  }
}

}  // namespace
}  // namespace tabletest
