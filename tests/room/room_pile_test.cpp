// The networked middle pile: captures decided by the room master alone, once, and what each
// phone's copy of the pile shows.
#include <gtest/gtest.h>

#include "room_rig.h"

namespace {

using matchtest::kNames;
using matchtest::RoomRig;

// Counts the capture calls a phone receives, by sender.
struct CaptureLog : platform::RoomListener {
  std::vector<int> senders;
  void onRpc(std::int32_t, const std::string& method, const platform::NetArgs&, int sender) override {
    if (method == "WinningPanelCoroutine") senders.push_back(sender);
  }
};

TEST(RoomPile, TheMasterAloneCapturesOnceAndTheCapturersPhoneGainsTheCards) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  CaptureLog heard[3];
  for (int i = 0; i < 3; ++i) rig.phones.client(i).addListener(&heard[i]);
  rig.stackOf(0, {"3S", "QH", "9C"});
  rig.stackOf(1, {"KH", "4C", "9D"});
  rig.stackOf(2, {"KD", "5C", "9H"});  // Cem's king lands on Bob's: Cem takes the pile of three
  ASSERT_TRUE(rig.putsUntil({1, 1, 1}, [&] {
    return rig.phone(0).shown("CaptureBanner") && rig.phone(1).shown("CaptureBanner") && rig.phone(2).shown("CaptureBanner");
  }, 5));
  rig.phones.run(0.5);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("phone " + std::to_string(i));
    EXPECT_EQ(heard[i].senders, std::vector<int>{1}) << "one capture, from the room master";
    EXPECT_TRUE(rig.pile(i).CardsNames.empty());
    EXPECT_EQ(rig.pile(i).gameObject().image()->color.a, 0.f) << "an empty pile shows no middle card";
    EXPECT_TRUE(rig.phone(i).shown("CaptureBanner"));
    EXPECT_EQ(rig.phone(i).text("CaptureBanner/WinningPanel/WhoWonText"), "Cem Won 3 Cards");
  }
  EXPECT_EQ(rig.seat(2, 3001)->PlayerCards.size(), 3u + 3u) << "the capturer's phone adds the cards";
  EXPECT_EQ(rig.seat(0, 3001)->PlayerCards.size(), 0u);
  EXPECT_EQ(rig.seat(1, 1001)->PlayerCards.size(), 0u);
  EXPECT_EQ(rig.phone(0).app().timeScale(), 1.f) << "play goes on under the banner";
  // The banner's close control.
  ASSERT_TRUE(rig.phone(1).press("CloseButton"));
  rig.phones.frame();
  EXPECT_FALSE(rig.phone(1).shown("CaptureBanner"));
  for (int i = 0; i < 3; ++i) rig.phones.client(i).removeListener(&heard[i]);
}

// The banner goes by itself as on the offline table: a moment after the capture, on every
// phone, without a press; until then its close control goes sooner.
TEST(RoomPile, TheCaptureBannerGoesByItselfAMomentLater) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.stackOf(0, {"3S", "QH", "9C"});
  rig.stackOf(1, {"KH", "4C", "9D"});
  rig.stackOf(2, {"KD", "5C", "9H"});
  ASSERT_TRUE(rig.putsUntil({1, 1, 1}, [&] { return rig.phone(2).shown("CaptureBanner"); }, 5));
  const double shownAt = rig.phone(2).app().time();
  rig.phones.run(1.0);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.phone(i).shown("CaptureBanner")) << "readable first, phone " << i;
  ASSERT_TRUE(rig.phones.runUntil([&] {
    for (int i = 0; i < 3; ++i)
      if (rig.phone(i).shown("CaptureBanner")) return false;
    return true;
  }, 1.0)) << "the banner stayed";
  EXPECT_NEAR(rig.phone(2).app().time() - shownAt, 1.5, 0.1);
}

TEST(RoomPile, APhoneThatIsNotTheMasterNeverSendsACapture) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  CaptureLog heard;
  rig.phones.client(0).addListener(&heard);
  // Only Bob's copy of the pile shows two kings on top.
  rig.pile(1).push(1001, "K", 12);
  rig.pile(1).push(2001, "K", 25);
  rig.phones.run(0.5);
  EXPECT_TRUE(heard.senders.empty());
  EXPECT_EQ(rig.pile(1).CardsNames.size(), 2u);
  rig.phones.client(0).removeListener(&heard);
}

// A capture reaching a phone before the capturing card has landed there (it lags behind, or
// catches up after a cut) takes that card too as it lands: every pile ends the same.
TEST(RoomPile, ACaptureArrivingBeforeTheCapturingCardLandedTakesItAsItLands) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  // Ann (the master) puts a queen, Bob a queen that captures. Cem's phone lags 0.3 s behind:
  // the capture reaches it before its own copy of Bob's queen has landed.
  rig.stackOf(0, {"QS", "2C", "3C"});
  rig.stackOf(1, {"QD", "5C", "6C"});
  rig.stackOf(2, {"4D", "7C", "8C"});
  ASSERT_TRUE(rig.putsUntil({1, 0, 0}, [&] { return rig.pile(2).CardsNames.size() == 1; }, 2));
  ASSERT_TRUE(rig.putsUntil({0, 1, 0}, [&] { return rig.seat(1, 2001)->CurrentCard == 1; }, 2));
  rig.phones.hold(2, true);
  rig.phones.run(0.3);
  rig.phones.hold(2, false);
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(2).shown("CaptureBanner"); }, 1));
  EXPECT_TRUE(rig.pile(2).CardsNames.empty());
  rig.phones.run(0.6);
  EXPECT_TRUE(rig.pile(0).CardsNames.empty());
  EXPECT_TRUE(rig.pile(2).CardsNames.empty()) << "Cem's copy of the queen went with the capture";
  EXPECT_EQ(rig.pile(2).cardsInFlight(), 0);
  // The next card lands as usual.
  ASSERT_TRUE(rig.putsUntil({0, 0, 1}, [&] { return rig.pile(0).CardsNames.size() == 1 && rig.pile(2).CardsNames.size() == 1; }, 3));
  EXPECT_EQ(rig.pile(2).CardsNames, rig.pile(0).CardsNames);
  EXPECT_EQ(rig.phone(2).text("CaptureBanner/WinningPanel/WhoWonText"), "Bob Won 2 Cards");
}

TEST(RoomPile, ACaptureByASeatThatIsGoneEmptiesEveryPileAndIsSentOnce) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  CaptureLog heard;
  rig.phones.client(1).addListener(&heard);
  // The capturing seat's player left just before the master looked: the pile names a seat
  // this room no longer has.
  for (int i = 0; i < 3; ++i) {
    rig.pile(i).push(2001, "K", 12);
    rig.pile(i).push(4001, "K", 25);
  }
  rig.phones.run(0.5);
  EXPECT_EQ(heard.senders, std::vector<int>{1});
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(rig.pile(i).CardsNames.empty()) << i;
    EXPECT_FALSE(rig.phone(i).shown("CaptureBanner")) << "nobody to name on phone " << i;
  }
  rig.phones.client(1).removeListener(&heard);
}

// A seat whose last card captures takes the pile's cards and plays on: the capture counts
// before the out test, whoever the capturer is and however late the master's capture comes.
TEST(RoomPile, ALastCardThatCapturesKeepsTheSeatInWithTheCapturedCards) {
  struct Case {
    const char* what;
    int capturer;          // the phone whose only card captures
    double masterLagSeconds;  // the master's phone stalls this long as the card lands
  };
  const Case cases[] = {
      {"the master captures", 0, 0},
      {"a player who is not the master captures", 1, 0},
      {"the master's capture comes a second late", 1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomRig rig(3);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    // Seats put in the order 1001, 2001, 3001, 1001, ... The capturer holds two cards; the put
    // right before its second, last one is a queen like it.
    const int before = (c.capturer + 2) % 3;
    const int third = (c.capturer + 1) % 3;
    rig.stackOf(c.capturer, {"2H", "QD"});
    if (before > c.capturer) rig.stackOf(before, {"QS", "7C", "8H", "9S"});
    else rig.stackOf(before, {"4C", "QS", "7C", "8H"});
    rig.stackOf(third, {"5D", "6C", "9C", "8C"});
    const std::int32_t seatId = room::seatIdOfIndex(c.capturer);
    std::vector<int> presses(3);
    for (int i = 0; i < 3; ++i) presses[static_cast<std::size_t>(i)] = i <= c.capturer ? 2 : 1;
    ASSERT_TRUE(rig.putsUntil(presses, [&] { return rig.seat(c.capturer, seatId)->CurrentCard == 2; }, 10));
    EXPECT_EQ(rig.seat(c.capturer, seatId)->cardsHeld(), 0) << "its last card is on its way";
    if (c.masterLagSeconds > 0) {
      rig.phones.run(0.45);  // the card is about to land
      rig.phones.hold(0, true);
      rig.phones.run(c.masterLagSeconds);
      rig.phones.hold(0, false);
    }
    ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(c.capturer).shown("CaptureBanner"); }, 3));
    rig.phones.run(1.0);
    const int pileSize = presses[0] + presses[1] + presses[2];  // every card put so far
    EXPECT_EQ(rig.seat(c.capturer, seatId)->cardsHeld(), pileSize) << "the pile's cards";
    EXPECT_EQ(rig.phone(c.capturer).text("CaptureBanner/WinningPanel/WhoWonText"),
              kNames[static_cast<std::size_t>(c.capturer)] + " Won " + std::to_string(pileSize) + " Cards");
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(rig.seat(i, seatId)->isDead) << "phone " << i;
      EXPECT_FALSE(rig.ended(i)) << "phone " << i;
    }
    EXPECT_FALSE(rig.phone(c.capturer).shown("PanelForDisconnect"));
    // And it plays them on its next turns.
    ASSERT_TRUE(rig.playUntil([&] { return rig.seat(c.capturer, seatId)->CurrentCard >= 3; }, 10));
  }
}

}  // namespace
