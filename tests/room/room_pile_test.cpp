// The networked middle pile: captures decided by the room master alone, once, and what each
// phone's copy of the pile shows.
#include <gtest/gtest.h>

#include "room_rig.h"

namespace {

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

TEST(RoomPile, ACaptureArrivingBeforeTheCapturingCardLandedLeavesThatCardAlone) {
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
  EXPECT_EQ(rig.pile(2).CardsNames, std::vector<std::string>{"Q"}) << "Cem's copy of the queen landed after the capture";
  EXPECT_EQ(rig.pile(2).CardsAdresses, std::vector<std::int32_t>{2001});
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

TEST(RoomPile, ALastCardThatCapturesStillPutsTheSeatOut) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.stackOf(0, {"QS", "2H", "7C"});
  rig.stackOf(1, {"QD"});  // Bob's only card captures
  ASSERT_TRUE(rig.playUntil([&] { return rig.ended(0) && rig.ended(1); }, 10));
  rig.phones.run(0.2);
  EXPECT_EQ(rig.phone(1).text("CaptureBanner/WinningPanel/WhoWonText"), "Bob Won 2 Cards");
  EXPECT_TRUE(rig.seat(0, 2001)->isDead);
  EXPECT_EQ(rig.seat(1, 2001)->PlayerCards.size(), 1u + 2u);
  EXPECT_EQ(rig.headline(0), "You won the game");
  EXPECT_EQ(rig.headline(1), "Ann won the game");
}

}  // namespace
