// What the menu's choices do on a table: names, frames, cloth, avatars, view distance.
#include <set>

#include "front_end_fixture.h"
#include "frontend/frame_selector.h"
#include "frontend/names.h"
#include "frontend/select_table.h"
#include "frontend/selected_frame.h"
#include "frontend/table_look.h"
#include "table/give_names_to_orphans.h"

namespace fetest {
namespace {

using table::GiveNamesToOrphans;

// A table scene of the given name with the look added into boxes of its own.
struct LookTable {
  // The same builder serves each scene name the fixture registers, so when two scenes of a test
  // come out different, the cause is the scene's name, the saved choices or the random draw, and
  // not the objects.
  static void build(engine::App& app) {
    services::buildSoundObjects(app);
    engine::GameObject& view = app.create("View");
    view.transform().position = {12, 34};  // the view component puts it back at the origin
    engine::GameObject& player = app.create("Player", &view);
    player.setTag("Player");
    engine::GameObject& seatInfo = app.create("Info", &player);
    engine::GameObject& tagged = app.create("avatar_3", &seatInfo);
    tagged.setTag("Avatar");
    app.create("untagged", &seatInfo);  // not an avatar: left alone
    frontend::TableLookSlots slots;
    slots.view = &view;
    slots.cloth = &app.create("Cloth", &view);
    app.create("CardsOnTop", slots.cloth);
    slots.playerFrame = &app.create("FrameBox", &player);
    slots.playerAvatar = &app.create("AvatarBox", &player);
    for (int k = 0; k < 4; ++k) {
      engine::GameObject& seat = app.create("AI" + std::to_string(k + 1), &view);
      slots.aiAvatars[static_cast<std::size_t>(k)] = &app.create("AvatarBox", &seat);
      slots.aiFrames[static_cast<std::size_t>(k)] = &app.create("FrameBox", &seat);
    }
    frontend::addTableLook(app, slots);
  }
};

class TableLook : public FrontEnd {
 protected:
  TableLook() {
    for (const char* name : {"1VS1", "1VS2", "1VS3", "1VS4", "2AI", "OtherTable"})
      app.scenes().add(name, -1, LookTable::build);
    app.scenes().add("1AI", -1, LookTable::build);
  }
  GiveNamesToOrphans& pool() { return component<GiveNamesToOrphans>(); }
  // Counts the active avatars in a seat's box apart from DefaultAvatar, which stays active under a
  // drawn one and would turn 0 into 1.
  int shownAvatars(const std::string& seat) {
    int n = 0;
    for (engine::GameObject* c : must(seat + "/AvatarBox").children()) n += c->activeSelf() && c->name() != "DefaultAvatar";
    return n;
  }
};

TEST(OpponentNames, DrawsNeverPickTheLastEntryAndMayRepeat) {
  engine::App app(11);
  GiveNamesToOrphans pool;
  std::vector<int> hits(100, 0);
  for (int i = 0; i < 100000; ++i) {
    const std::string& name = pool.draw(app);
    // draw() returns a reference to an element of pool.text, so its address minus the start of the
    // array is the index drawn. A copy would make this subtraction meaningless.
    ++hits[static_cast<std::size_t>(&name - pool.text.data())];
  }
  EXPECT_EQ(hits[99], 0);
  // 100000 draws over 99 names give about 1010 each, with a spread of roughly 32, so an even draw
  // stays clear of 800.
  for (int i = 0; i < 99; ++i) EXPECT_GT(hits[static_cast<std::size_t>(i)], 800) << i;
}

TEST_F(TableLook, AVersusSceneNamesItsSeatsAndOthersLeaveTheNames) {
  struct Case {
    const char* scene;
    int drawn;
  };
  for (const Case& c : {Case{"1VS1", 1}, Case{"1VS3", 3}, Case{"1VS4", 4}, Case{"1AI", 0}, Case{"OtherTable", 0}}) {
    SCOPED_TRACE(c.scene);
    // Reset for each scene, so a name drawn by the case before cannot pass for one drawn now.
    // After 1VS1, only AI1name may differ from this marker.
    for (const char* key : {"AI1name", "AI2name", "AI3name", "AI4name"}) prefs.setString(key, "keep");
    open(c.scene);
    const char* keys[] = {"AI1name", "AI2name", "AI3name", "AI4name"};
    for (int k = 0; k < 4; ++k) {
      const std::string name = prefs.getString(keys[k]);
      if (k < c.drawn) {
        EXPECT_NE(name, "keep") << keys[k];
        // The search stops before the last entry and gives end() - 1 when it finds nothing, so the
        // last name counts as a miss too.
        EXPECT_NE(std::find(pool().text.begin(), pool().text.end() - 1, name), pool().text.end() - 1)
            << name << " comes from the pool, never its last entry";
      } else {
        EXPECT_EQ(name, "keep") << keys[k];
      }
    }
  }
}

TEST_F(TableLook, ManyMatchesNeverSeatTheLastNameAndSometimesRepeatOne) {
  bool repeated = false;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    // Fixed seeds keep the outcome the same on each run. With 99 names to draw from, two seats
    // share one in about 6% of matches, so some 18 of the 300 rounds should show a repeat.
    app.random().seed(seed);
    open("1VS4");
    std::set<std::string> names;
    for (const char* key : {"AI1name", "AI2name", "AI3name", "AI4name"}) {
      const std::string n = prefs.getString(key);
      ASSERT_NE(n, pool().text.back());
      names.insert(n);
    }
    repeated |= names.size() < 4;
  }
  EXPECT_TRUE(repeated) << "draws are independent";
}

TEST_F(TableLook, WritesTheNamesToTheLog) {
  profile.set(profile::PlayerName, "Ada");
  open("1AI");
  EXPECT_EQ(count(logs, "Ada"), 1);
}

// The view stands back on a screen 15 inches tall or more: position (0, 0), and the table drawn
// at 6.5 / 8 of its size. A screen's inches are its CSS pixels over 96 (the CSS inch).
TEST_F(TableLook, TheViewStandsBackOnATallScreen) {
  struct Case {
    const char* what;
    engine::Screen screen;
    float scale;
  };
  // 15 inches are 1440 CSS pixels: 14.9 * 96 = 1430.4 keeps full size and 16.7 * 96 = 1603.2 gets
  // 6.5 / 8 = 0.8125. With a density of 0 the smaller scale applies even at 640 pixels, which
  // would be 6.7 inches.
  for (const Case& c : {Case{"a 6.7 in phone", {360, 6.7f * 96, 3}, 1.0f},
                        Case{"a 16.7 in screen", {940, 16.7f * 96, 1}, 6.5f / 8.0f},
                        Case{"just under 15 in", {800, 14.9f * 96, 1}, 1.0f},
                        Case{"no density reported", {360, 640, 0}, 6.5f / 8.0f}}) {
    SCOPED_TRACE(c.what);
    app.screen() = c.screen;
    open("1AI");
    const engine::Transform& t = must("View").transform();
    EXPECT_EQ(t.position.x, 0);
    EXPECT_EQ(t.position.y, 0);
    EXPECT_FLOAT_EQ(t.scale.x, c.scale);
    EXPECT_FLOAT_EQ(t.scale.y, c.scale);
  }
}

TEST_F(TableLook, TheChosenFrameShowsOnThePlayersSeat) {
  struct Case {
    const char* chosen;
    const char* picture;
    bool imageOn;
    bool rocky;
  };
  // Rocky is the one choice here not drawn as a picture: the image is switched off and an object
  // of its own shown. An unknown name such as Marble ends like the empty one, on the default
  // frame.
  for (const Case& c : {Case{"", "frame_default", true, false}, Case{"Wodden", "frame_Wodden", true, false},
                        Case{"Golden", "frame_Golden", true, false}, Case{"Rocky", "frame_default", false, true},
                        Case{"Marble", "frame_default", true, false}}) {
    SCOPED_TRACE(c.chosen);
    profile.set(profile::SelectedFrame, c.chosen);
    open("1AI");
    engine::GameObject& frame = must("Player/FrameBox/PlayerFrame");
    EXPECT_EQ(frame.image()->picture, c.picture);
    EXPECT_EQ(frame.image()->enabled, c.imageOn);
    EXPECT_EQ(must("Player/FrameBox/RockyFrame").activeSelf(), c.rocky);
  }
}

TEST_F(TableLook, TheOtherSeatsFramesAreOneOfTwoAtRandom) {
  std::set<std::string> seen;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    app.random().seed(seed);
    open("1AI");
    for (int k = 1; k <= 4; ++k) seen.insert(picture("AI" + std::to_string(k) + "/FrameBox/SeatFrame"));
  }
  // Comparing whole sets checks both ways: 160 draws (40 seeds, four seats) must give both frames
  // and no third.
  EXPECT_EQ(seen, (std::set<std::string>{"frame_default", "frame_Wodden"}));
}

TEST_F(TableLook, TheClothShowsTheChosenColourAlone) {
  const char* cloths[] = {"cloth_blue", "cloth_yellow", "cloth_violet", "cloth_green"};
  // Colours 1 to 4 select index colour - 1, so 3 shows cloth_violet; 0 and 5 try the values just
  // outside that range.
  for (std::int32_t colour = 0; colour <= 5; ++colour) {
    SCOPED_TRACE(colour);
    profile.set(profile::TableColor, colour);
    open("1AI");
    engine::GameObject& cloth = must("Cloth/TableCloth");
    // The box already held CardsOnTop when the look was added, so index 0 means that the cloth
    // went in ahead of an existing child.
    EXPECT_EQ(cloth.siblingIndex(), 0) << "drawn under the rest of the table";
    for (int i = 0; i < 4; ++i) {
      const bool expected = colour >= 1 && colour <= 4 ? i == colour - 1 : i == 0;  // else the scene's own: blue
      EXPECT_EQ(must(std::string("Cloth/TableCloth/") + cloths[i]).activeSelf(), expected) << cloths[i];
    }
  }
}

TEST_F(TableLook, ComputerSeatsGetRandomAvatarsByTheScenesName) {
  struct Case {
    const char* scene;
    int seats;
  };
  // The avatar count follows other rules than the names: 1AI draws no name for its seat in the
  // test above, yet gets one avatar.
  for (const Case& c : {Case{"1AI", 1}, Case{"2AI", 2}, Case{"1VS3", 3}, Case{"1VS4", 4}, Case{"OtherTable", 0}}) {
    SCOPED_TRACE(c.scene);
    open(c.scene);
    for (int k = 1; k <= 4; ++k) {
      const std::string seat = "AI" + std::to_string(k);
      EXPECT_EQ(shownAvatars(seat), k <= c.seats ? 1 : 0) << seat;
      EXPECT_TRUE(must(seat + "/AvatarBox/DefaultAvatar").activeSelf()) << "a face under the drawn one";
    }
  }
}

TEST_F(TableLook, ThePlayersAvatarIsShownByItsName) {
  profile.set(profile::SelectedAvatar, "avatar_3");
  open("1AI");
  frame();
  EXPECT_TRUE(must("Player/Info/avatar_3").activeSelf()) << "tagged Avatar under the seat's first child";
  EXPECT_TRUE(must("Player/Info/untagged").activeSelf());
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(must("PlayerAvatar/avatar_" + std::to_string(i)).activeSelf(), i == 3) << i;
  profile.set(profile::SelectedAvatar, "");
  // The scene is not opened again: one frame is enough for the cleared choice to show, so the
  // avatar follows the profile while the table runs.
  frame();
  EXPECT_FALSE(must("Player/Info/avatar_3").activeSelf());
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(must("PlayerAvatar/avatar_" + std::to_string(i)).activeSelf());
}

}  // namespace
}  // namespace fetest
