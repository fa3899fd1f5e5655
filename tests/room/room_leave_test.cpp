// What real phones do in a room match: a player leaving (holding the turn or not), the room
// master leaving, the last player left alone, and a lost connection by each cause.
#include <gtest/gtest.h>

#include "room_rig.h"

namespace {

using matchtest::RoomRig;

TEST(RoomLeave, APlayerWhoLeavesHoldingTheTurnHandsItOnThroughTheMaster) {
  RoomRig rig(4);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  // 3001 out on every phone; 2001 holds the turn when its player leaves.
  for (int i = 0; i < 4; ++i) rig.seat(i, 3001)->isDead = true;
  // Ann's single put passes the turn from 1001 to 2001.
  ASSERT_TRUE(rig.putsUntil({1, 0, 0, 0}, [&] { return rig.phone(1).shown("Put_Button"); }, 2));
  ASSERT_TRUE(rig.phone(1).press("Pause_Button"));
  rig.phones.frame();
  ASSERT_TRUE(rig.phone(1).press("Pause_MainMenu"));
  // After 2001 comes 3001, which is out, so the turn must land on 4001, the seat of phone 3.
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.phone(3).shown("Put_Button"); }, 2)) << "the turn skips the out seat";
  EXPECT_EQ(rig.phone(1).app().activeScene().name, "MainMenu");
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(rig.turns(i).WhoseTurn, 4001) << i;
    EXPECT_EQ(rig.seat(i, 2001), nullptr) << "the leaver's seat is gone on phone " << i;
    EXPECT_EQ(rig.phone(i).text("TurnLabel"), "Dan's\nTurn") << i;
  }
  // The rest finish the match between them.
  ASSERT_TRUE(rig.playUntil([&] { return rig.ended(0) && rig.ended(2) && rig.ended(3); }, 900));
  // No phone refused a message, even with a player leaving in the middle of a turn.
  EXPECT_EQ(rig.drops(), std::vector<std::string>{});
}

TEST(RoomLeave, WhenTheMasterLeavesTheNewMasterDecidesTheCaptures) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  // Called directly on the component, without going through the pause menu. The short run after it
  // lets the others learn that Ann has gone.
  rig.phone(0).app().findComponent<room::PlayWithFriendsGameManager>()->GotoMainMenu();
  rig.phones.run(0.2);
  ASSERT_TRUE(rig.phones.client(1).isMasterClient()) << "the service hands the role on";
  // Ann held the turn: the new master, Bob, passes it on.
  EXPECT_EQ(rig.turns(1).WhoseTurn, 2001);
  EXPECT_EQ(rig.turns(2).WhoseTurn, 2001);
  // Keeps the sender of each capture announcement and ignores other calls, so the list shows both
  // who sent it and how often.
  struct : platform::RoomListener {
    std::vector<int> senders;
    void onRpc(std::int32_t, const std::string& method, const platform::NetArgs&, int sender) override {
      if (method == "WinningPanelCoroutine") senders.push_back(sender);
    }
  } heard;
  // Listens on Cem's phone, so Bob's call is heard after it has crossed the service.
  rig.phones.client(2).addListener(&heard);
  // JH and JD share a rank: Bob puts his jack first, Cem puts his on top, and the match wins Cem
  // two cards. The other cards share no rank with them.
  rig.stackOf(1, {"JH", "9S", "2C"});
  rig.stackOf(2, {"JD", "5C", "3C"});
  ASSERT_TRUE(rig.putsUntil({0, 1, 1}, [&] { return rig.phone(2).shown("CaptureBanner"); }, 3));
  // Senders are player numbers, so Bob on phone 1 is 2. A list of exactly one entry also rules out
  // a second sender.
  EXPECT_EQ(heard.senders, std::vector<int>{2}) << "sent once, by the new master";
  rig.phones.client(2).removeListener(&heard);
  EXPECT_EQ(rig.phone(1).text("CaptureBanner/WinningPanel/WhoWonText"), "Cem Won 2 Cards");
  EXPECT_EQ(rig.seat(2, 3001)->PlayerCards.size(), 3u + 2u);
  ASSERT_TRUE(rig.playUntil([&] { return rig.ended(1) && rig.ended(2); }, 900));
}

TEST(RoomLeave, ThePhoneLeftAloneWinsWithPlayersLeftAndCountsNothing) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.phone(1).app().findComponent<room::PlayWithFriendsGameManager>()->GotoMainMenu();
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.ended(0); }, 1));
  EXPECT_EQ(rig.headline(0), "You won the game");
  EXPECT_EQ(rig.phone(0).text("GameOverPanel/Box/Lines/SecondLine"), "Players left: Bob") << "says who left";
  EXPECT_EQ(rig.prefInt(0, "YourWins"), 3) << "no win counted";
  EXPECT_TRUE(rig.phone(0).ads().placementsCalled("show").empty());
  EXPECT_EQ(rig.phone(0).app().timeScale(), 0.f);
  EXPECT_EQ(rig.phone(1).app().timeScale(), 1.f) << "leaving sets the clock going again";
}

// Everyone else leaves one after the other: the last phone names them all, in order.
TEST(RoomLeave, ThePlayersLeftLineNamesEveryoneWhoLeft) {
  RoomRig rig(3);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  rig.phone(2).app().findComponent<room::PlayWithFriendsGameManager>()->GotoMainMenu();
  rig.phones.run(0.5);
  EXPECT_FALSE(rig.ended(0)) << "two still play";
  rig.phone(1).app().findComponent<room::PlayWithFriendsGameManager>()->GotoMainMenu();
  ASSERT_TRUE(rig.phones.runUntil([&] { return rig.ended(0); }, 1));
  EXPECT_EQ(rig.phone(0).text("GameOverPanel/Box/Lines/SecondLine"), "Players left: Cem, Bob");
}

// A lost connection in a match: the phone keeps trying to get back, with a small note and
// not the network-issue panel, for as long as the service keeps its seat; back, it plays on
// as if nothing happened. Only a seat that is truly gone ends in the panel.
TEST(RoomConnection, ALostConnectionGetsBackToTheSeatWhileTheServiceKeepsIt) {
  struct Case {
    const char* what;
    bool breaks;           // the link fails at once (else it stalls: nothing moves either way)
    double downSeconds;    // how long nothing gets through
    bool backInRoom;
  };
  const Case cases[] = {
      {"a link that breaks and works again at once", true, 0, true},
      {"a stall of 5 s", false, 5, true},
      {"a stall of 30 s", false, 30, true},
      {"a stall longer than the seat is kept", false, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomRig rig(2);
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.dealt());
    platform::RoomClient& bob = rig.phones.client(1);
    bool noted = false;
    if (c.breaks) {
      rig.phones.link(1).breakLink();
      rig.phones.frame();
    } else {
      rig.phones.link(1).setStalled(true);
      rig.phones.runUntil([&] {
        noted = noted || rig.phone(1).shown("ReconnectingNote");
        EXPECT_FALSE(rig.phone(1).shown("NetworkIssuePanel") && c.backInRoom);
        return false;
      }, c.downSeconds);
      rig.phones.link(1).setStalled(false);
    }
    ASSERT_TRUE(rig.phones.runUntil([&] { return bob.inRoom() == c.backInRoom && !bob.isReconnecting(); }, 20));
    rig.phones.run(0.5);
    EXPECT_EQ(rig.phone(1).shown("NetworkIssuePanel"), !c.backInRoom);
    EXPECT_FALSE(rig.phone(1).shown("ReconnectingNote"));
    if (c.downSeconds >= 30) EXPECT_TRUE(noted) << "the note showed while it was away";
    if (c.backInRoom) {
      ASSERT_TRUE(rig.playUntil([&] { return rig.ended(0) && rig.ended(1); }, 900));
      EXPECT_EQ(rig.headline(0) == "You won the game", rig.headline(1) == "Ann won the game") << "one end for both";
    } else {
      ASSERT_TRUE(rig.playUntil([&] { return rig.ended(0); }, 900)) << "Ann's table goes on without Bob";
    }
  }
}

TEST(RoomConnection, AConnectionLostAfterTheEndShowsNoNetworkIssue) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.start());
  ASSERT_TRUE(rig.dealt());
  ASSERT_TRUE(rig.playUntil([&] { return rig.ended(1); }, 900));
  rig.phones.link(1).breakLink();
  rig.phones.run(2);
  EXPECT_FALSE(rig.phone(1).shown("NetworkIssuePanel"));
  EXPECT_TRUE(rig.phones.client(1).inRoom()) << "back in the room, on its end panel";
}

}  // namespace
