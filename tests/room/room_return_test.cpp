// A phone that was gone from a room match for a while comes back to the same match: after a cut
// of its link (it caught up with what it missed), or after its page was loaded again (its own
// part of the seat from the tab, the table from the master). Either way it ends the match in the
// state every other phone ends it in.
#include <gtest/gtest.h>

#include "room_rig.h"

namespace {

using matchtest::RoomRig;

// What every phone of a room must agree on about the table.
struct TableView {
  std::vector<std::string> pileTags;
  std::vector<std::int32_t> pileSeats, pileCards;
  std::int32_t turn = 0;
  std::vector<int> out;  // seat ids that are out
  bool operator==(const TableView&) const = default;
};

TableView viewOf(RoomRig& rig, int i) {
  TableView v;
  v.pileTags = rig.pile(i).CardsNames;
  v.pileSeats = rig.pile(i).CardsAdresses;
  v.pileCards = rig.pile(i).CardNos;
  v.turn = rig.turns(i).WhoseTurn;
  for (std::int32_t id : room::kSeatIds)
    if (const room::GamePlay* g = rig.seat(i, id); g && g->isDead) v.out.push_back(id);
  return v;
}

std::string describe(const TableView& v) {
  std::string s = "turn " + std::to_string(v.turn) + ", pile";
  for (std::size_t k = 0; k < v.pileCards.size(); ++k) s += " " + std::to_string(v.pileSeats[k]) + ":" + std::to_string(v.pileCards[k]);
  s += ", out";
  for (int id : v.out) s += " " + std::to_string(id);
  return s;
}

// Frames until no card is in the air (every put has landed on every pile) and the phones agree.
void expectSameTable(RoomRig& rig, const std::vector<int>& phones) {
  rig.phones.run(1.2);
  const TableView first = viewOf(rig, phones.front());
  for (int i : phones) EXPECT_EQ(viewOf(rig, i), first) << "phone " << i << ": " << describe(viewOf(rig, i)) << " / " << describe(first);
}

// Every phone plays to the end; all name the same winner.
void playToOneEnd(RoomRig& rig) {
  ASSERT_TRUE(rig.playUntil([&] { return rig.allEnded(); }, 1200));
  std::string winner;
  for (int i = 0; i < rig.phones.count(); ++i) {
    const std::string h = rig.headline(i);
    const std::string name = h == "You won the game" ? matchtest::kNames[static_cast<std::size_t>(i)] : h.substr(0, h.find(' '));
    if (winner.empty()) winner = name;
    EXPECT_EQ(name, winner) << "phone " << i << ": " << h;
  }
}

TEST(RoomReturn, AfterACutOf5Or30Or110SecondsThePhoneCatchesUpAndNobodySawItLeave) {
  for (double cut : {5.0, 30.0, 110.0}) {
    SCOPED_TRACE(std::to_string(cut) + " s");
    RoomRig rig(3);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    ASSERT_TRUE(rig.playUntil([&] { return rig.seat(0, 1001)->CurrentCard >= 3; }, 30)) << "mid-match";
    rig.phones.link(2).setStalled(true);  // a lift: nothing gets through, the connection survives or not
    bool seatGone = false;
    rig.phones.runUntil([&] {
      rig.pressPuts();
      for (int i : {0, 1}) seatGone = seatGone || !rig.seat(i, 3001);
      return false;
    }, cut);
    rig.phones.link(2).setStalled(false);
    ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phones.client(2).inRoom() && !rig.phones.client(2).isReconnecting(); }, 15));
    EXPECT_FALSE(seatGone) << "the others never saw Cem's seat go";
    EXPECT_FALSE(rig.phone(2).shown("NetworkIssuePanel"));
    expectSameTable(rig, {0, 1, 2});
    EXPECT_EQ(rig.turns(2).HOWMANYTIMES, rig.turns(0).awayMisses(3001)) << "its own count of the turns it missed";
    playToOneEnd(rig);
    EXPECT_EQ(rig.drops(), std::vector<std::string>{});
  }
}

TEST(RoomReturn, APageLoadedAgainTakesItsSeatAndTheMatchUpWhereTheTableIs) {
  struct Case {
    const char* what;
    std::function<bool(RoomRig&)> moment;  // frames until the moment of the reload
  };
  const Case cases[] = {
      {"during the deal", [](RoomRig& rig) { return rig.phones.runUntil([&] { return rig.gm(0).sliderValue > 0.5f; }, 12); }},
      {"on its own turn",
       [](RoomRig& rig) { return rig.dealt() && rig.playUntil([&] { return rig.turns(0).WhoseTurn == 2001 && rig.seat(1, 2001)->CurrentCard >= 2; }, 60); }},
      {"on another's turn",
       [](RoomRig& rig) { return rig.dealt() && rig.playUntil([&] { return rig.turns(0).WhoseTurn == 3001 && rig.seat(0, 1001)->CurrentCard >= 2; }, 60); }},
      {"during a capture",
       [](RoomRig& rig) {
         if (!rig.dealt()) return false;
         rig.stackOf(0, {"QS", "2H", "3H", "4H"});
         rig.stackOf(1, {"QD", "5H", "6H", "7H"});
         rig.stackOf(2, {"8C", "9C", "10C", "JC"});
         return rig.putsUntil({1, 1, 0}, [&] { return rig.phone(1).shown("CaptureBanner"); }, 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomRig rig(3);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(c.moment(rig));
    std::vector<std::string> stackBefore;  // by name: the old page's objects go with it
    for (const engine::ObjectRef& card : rig.seat(1, 2001)->PlayerCards) stackBefore.push_back(card->name());
    const auto currentBefore = rig.seat(1, 2001)->CurrentCard;
    rig.phones.reload(1);  // Bob's page
    ASSERT_TRUE(rig.phones.runUntil([&] {
      return rig.phone(1).app().activeScene().name == "OnlineBaby" && rig.phones.client(1).inRoom();
    }, 20)) << "back at the table";
    rig.phones.run(0.5);
    room::GamePlay* bob = rig.seat(1, 2001);
    ASSERT_NE(bob, nullptr);
    if (!stackBefore.empty()) {
      // Its own stack from the tab (and what a capture of its last card added since).
      ASSERT_GE(bob->PlayerCards.size(), stackBefore.size());
      for (std::size_t k = 0; k < stackBefore.size(); ++k)
        EXPECT_EQ(bob->PlayerCards[k]->name(), stackBefore[k]) << "card " << k;
      EXPECT_EQ(bob->CurrentCard, currentBefore);
    }
    for (std::int32_t id : {1001, 3001}) EXPECT_NE(rig.seat(1, id), nullptr) << "the others' seats";
    EXPECT_FALSE(rig.phone(1).shown("LoadingScreen")) << "no opening again";
    EXPECT_FALSE(rig.phone(1).shown("NetworkIssuePanel"));
    // A card in the air as the page went may be missing from its copy of the pile until the
    // next capture (the master decides captures); the turn and who is out agree at once.
    rig.phones.run(1.2);
    for (int i : {0, 2}) {
      EXPECT_EQ(rig.turns(1).WhoseTurn, rig.turns(i).WhoseTurn) << i;
      EXPECT_EQ(viewOf(rig, 1).out, viewOf(rig, i).out) << i;
    }
    EXPECT_EQ(rig.phone(1).text("TurnLabel"), rig.phone(0).text("TurnLabel"));
    playToOneEnd(rig);
  }
}

}  // namespace
