// Whole room matches on two to five phones over the in-process room service: the opening, the
// deal, the end and what each phone's profile keeps.
#include <gtest/gtest.h>

#include <map>

#include "room_rig.h"

namespace {

using matchtest::kNames;
using matchtest::RoomRig;

// The end messages a phone hears, by sender.
struct EndLog : platform::RoomListener {
  // Keyed by sender, so a phone that announces the end twice shows as a count of 2 instead of
  // being lost in a total.
  std::map<int, int> bySender;
  void onRpc(std::int32_t, const std::string& method, const platform::NetArgs&, int sender) override {
    if (method == "GameOver") ++bySender[sender];
  }
};

TEST(RoomMatch, TwoAndFivePhonesPlayToTheEndWithOneWinner) {
  for (int n : {2, 5}) {
    RoomRig rig(n);
    ASSERT_TRUE(rig.start()) << n;
    ASSERT_TRUE(rig.dealt()) << n;
    EndLog ends;
    rig.phones.client(0).addListener(&ends);
    ASSERT_TRUE(rig.playUntil([&] { return rig.allEnded(); }, 900)) << n << " phones did not all end";
    // Listens for one more second after every phone has ended, so a late or repeated GameOver is
    // still counted.
    rig.phones.run(1.0);
    // The log is declared after the rig and so destroyed before it; it has to come off the client
    // while both exist.
    rig.phones.client(0).removeListener(&ends);
    // With no message heard, the loop below would check nothing and pass.
    ASSERT_FALSE(ends.bySender.empty());
    for (const auto& [sender, count] : ends.bySender) EXPECT_EQ(count, 1) << "one end message per phone, seat " << sender;
    // If two phones claimed the win, the later one would be kept here and the earlier would fail
    // the headline check below, because it reads "You won the game" and not the other's name.
    int winner = -1;
    for (int i = 0; i < n; ++i)
      if (rig.headline(i) == "You won the game") winner = i;
    ASSERT_GE(winner, 0) << n;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(std::to_string(n) + " phones, phone " + std::to_string(i));
      if (i != winner) {
        EXPECT_EQ(rig.headline(i), kNames[static_cast<std::size_t>(winner)] + " won the game");
      }
      EXPECT_EQ(rig.prefInt(i, "YourWins"), i == winner ? 4 : 3) << "one more win on the winner's phone only";
      EXPECT_EQ(rig.prefInt(i, "Coins"), 500) << "a room match pays no coins";
      EXPECT_EQ(rig.prefInt(i, "Trophies"), 7);
      EXPECT_TRUE(rig.phone(i).ads().placementsCalled("show").empty()) << "nothing covers the result";
      EXPECT_EQ(rig.phone(i).app().timeScale(), 0.f);
    }
    // The ad comes as each player leaves the end panel, once.
    for (int i = 0; i < n; ++i) {
      // The list of shown ads was empty while the panel was up, so exactly one entry after the
      // press ties the ad to leaving the panel.
      ASSERT_TRUE(rig.phone(i).press("End_MainMenu"));
      rig.phone(i).frame();
      EXPECT_EQ(rig.phone(i).ads().placementsCalled("show"), std::vector<std::string>{"GameOver"}) << "phone " << i;
    }
    EXPECT_EQ(rig.drops(), std::vector<std::string>{}) << "honest phones send nothing a receiver drops";
  }
}

TEST(RoomOpening, EachPhoneDealsItsOwnStackByThePlayerCount) {
  // Indexed by the number of players: 52 cards shared out and rounded down, so 3 players get 17
  // each with 1 left over and 5 get 10 with 2 left over. Entries 0 and 1 only pad the table, as
  // the loop starts at 2.
  const int sizes[6] = {0, 0, 26, 17, 13, 10};
  for (int n = 2; n <= 5; ++n) {
    RoomRig rig(n);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(rig.gm(i).num, sizes[n]);
      for (int k = 0; k < n; ++k) {
        room::GamePlay* s = rig.seat(i, room::seatIdOfIndex(k));
        ASSERT_NE(s, nullptr) << "phone " << i << " has seat " << k;
        EXPECT_EQ(s->PlayerCards.size(), i == k ? static_cast<std::size_t>(sizes[n]) : 0u)
            << "a stack is filled on its own phone alone";
      }
      // Exactly n dealt markers, gone once they reached their places.
      int shown = 0;
      // Only an upper bound can hold here, since markers that have arrived are already hidden; the
      // timeline test below checks the exact number.
      for (int m = 0; m < 5; ++m) shown += rig.phone(i).shown("CardsForDividing/Dealt" + std::to_string(m)) ? 1 : 0;
      EXPECT_LE(shown, n);
    }
  }
}

// Walks one match through its opening in order, so each wait builds on the ones before it: 5.5 s,
// then 3 s more, then up to 2 s for the shuffle text.
TEST(RoomOpening, LoadingBarShuffleTextAndTheFirstTurnFollowTheTimeline) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  headless::Driver& ann = rig.phone(0);
  rig.phones.run(5.5);
  EXPECT_GT(rig.gm(0).sliderValue, 0.5f);
  EXPECT_EQ(ann.object("LoadingScreen/Slider/FillArea/Fill")->image()->color, engine::Color::rgb(0, 0, 255));
  rig.phones.run(3.0);
  EXPECT_EQ(ann.object("LoadingScreen/Slider/FillArea/Fill")->image()->color, engine::Color::rgb(255, 255, 255));
  EXPECT_FALSE(ann.shown("DealerText")) << "the shuffle waits for a full bar";
  ASSERT_TRUE(rig.phones.runUntil([&] { return ann.shown("DealerText"); }, 2));
  // Measured from the scene's start rather than by adding up the waits above, so time spent inside
  // start() does not shift the result.
  EXPECT_NEAR(ann.app().time() - rig.sceneStart, 10.0, 0.05) << "shown when the bar is full, 10 s in";
  EXPECT_EQ(ann.text("DealerText/Bubble/Text"), "Shuffling");
  EXPECT_FALSE(ann.shown("LoadingScreen"));
  rig.phones.run(1.2);
  EXPECT_EQ(ann.text("DealerText/Bubble/Text"), "Shuffling..");
  ASSERT_TRUE(rig.dealt());
  rig.phones.run(0.2);
  // Three markers fly, one per seat of the match.
  int markers = 0;
  for (int m = 0; m < 5; ++m) markers += ann.object("CardsForDividing/Dealt" + std::to_string(m))->activeSelf() ? 1 : 0;
  EXPECT_EQ(markers, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.phone(i).shown("Put_Button"), i == 0) << "only the room creator's phone puts first";
    EXPECT_EQ(rig.phone(i).shown("TurnTimer"), i == 0);
    EXPECT_EQ(rig.phone(i).text("TurnLabel"), "Ann's\nTurn");
  }
}

TEST(RoomSeats, EveryPhoneSeesItsOwnSeatAtTheBottomAndTheOthersInSeatOrder) {
  RoomRig rig(4);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  for (int i = 0; i < 4; ++i) {
    const auto& places = rig.gm(i).Players;
    // Place 0 is kept for the phone's own seat, and the others fill places 1 to 3 in seat order,
    // skipping it. On phone 2, seats 0, 1 and 3 take places 1, 2 and 3; the order does not rotate
    // around the viewer.
    int position = 1;
    for (int k = 0; k < 4; ++k) {
      const engine::Vec2 at = rig.seat(i, room::seatIdOfIndex(k))->gameObject().transform().position;
      const engine::Vec2 expect = k == i ? places[0] : places[static_cast<std::size_t>(position++)];
      EXPECT_EQ(at, expect) << "phone " << i << ", seat " << k;
    }
    // The name panel shows on the others' seats only, with their nicknames.
    for (int k = 0; k < 4; ++k) {
      room::GamePlay* s = rig.seat(i, room::seatIdOfIndex(k));
      EXPECT_EQ(s->NamePanelForOthers->activeSelf(), k != i);
      if (k != i) {
        EXPECT_EQ(s->NamePanelForOthers->child(0)->text()->text, kNames[static_cast<std::size_t>(k)]);
      }
    }
  }
}

// In the first case phone 0 shows its own 3, phone 1 its own 2, and phone 2, which chose nothing,
// already shows the 2 it received last. Once phone 1's call reaches phone 0 as well, all three
// show 2. The highest seat that chose a look therefore decides it.
TEST(RoomLook, EachPhoneShowsTheLookOfTheLastDoneItReceived) {
  struct LookCase {
    std::vector<int> colours;  // per phone; 0: never chose, sends nothing
    std::vector<int> first;    // the looks shown once every phone started
    int last;                  // the look every phone ends with
  };
  // Phones start in seat order within a frame; each phone's own calls run on it at once.
  const std::vector<LookCase> cases = {
      {{3, 2, 0}, {3, 2, 2}, 2},
      {{2, 0, 3}, {2, 2, 3}, 3},
      {{0, 0, 0}, {1, 1, 1}, 1},  // nobody chose: the scene's own look stays
  };
  for (const LookCase& c : cases) {
    RoomRig rig(3);
    // Set before start(), because the looks are already compared one frame after it.
    for (int i = 0; i < 3; ++i) rig.phone(i).prefs().setInt("TableColor", c.colours[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(rig.start());
    // Gives the position of the first active look counted from 1, to match the TableColor values,
    // or 0 when none is active.
    auto lookShown = [&](int phone) {
      engine::GameObject* look = rig.phone(phone).object("TableLook");
      for (std::size_t k = 0; k < look->childCount(); ++k)
        if (look->child(k)->activeSelf()) return static_cast<int>(k) + 1;
      return 0;
    };
    // A single frame catches the phones while they still differ; the half second further down lets
    // the remaining calls arrive.
    rig.phones.frame();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lookShown(i), c.first[static_cast<std::size_t>(i)]) << "first, phone " << i;
    rig.phones.run(0.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lookShown(i), c.last) << "at the end, phone " << i;
  }
}

}  // namespace
