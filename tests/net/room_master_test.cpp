// The room master: migration when it leaves, hand-over, and what only the master may do.
#include <gtest/gtest.h>

#include "phones.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;

TEST(RoomMaster, LowestRemainingSeatTakesOverWhenTheMasterLeaves) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  Phone& dan = net.add("Dan");
  net.room("12345", {&ann, &bob, &cem, &dan});
  bob.client->leaveRoom();  // seat 2 gone: the next master must be seat 3
  net.frames();
  // Bob's departure is cleared away so that the next check sees only what Ann's leaving causes.
  cem.events.clear();
  ann.client->leaveRoom();
  net.frames();
  // The departure line marks that the leaver was master, and the new master is announced after it,
  // so a handler of playerLeft runs before it hears who took over. Seats 3 and 4 remain, and 3 is
  // the lower.
  EXPECT_EQ(cem.events.lines, (std::vector<std::string>{"playerLeft 1 Ann master", "master 3"}));
  EXPECT_EQ(dan.events.lines.back(), "master 3");
  EXPECT_TRUE(cem.client->isMasterClient());
  EXPECT_FALSE(dan.client->isMasterClient());
  EXPECT_EQ(dan.client->masterSeat(), 3);
  EXPECT_TRUE(dan.client->player(3)->isMaster);
}

TEST(RoomMaster, TheMasterHandsTheRoleToAGivenPlayer) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann, &bob, &cem});
  EXPECT_FALSE(bob.client->setMasterClient(3)) << "only the master hands the role on";
  EXPECT_FALSE(ann.client->setMasterClient(4)) << "nobody sits at 4";
  ASSERT_TRUE(ann.client->setMasterClient(3));
  net.frames();
  for (Phone* p : {&ann, &bob, &cem}) {
    EXPECT_EQ(p->client->masterSeat(), 3) << p->nickname;
    EXPECT_EQ(p->events.lines.back(), "master 3") << p->nickname;
  }
  EXPECT_TRUE(cem.client->isMasterClient());
  EXPECT_FALSE(ann.client->isMasterClient());
}

TEST(RoomMaster, TheServiceIgnoresMasterOperationsFromOthers) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann});
  ann.client->setAutomaticallySyncScene(true);
  // RawPeer sends wire messages straight to the service. A RoomClient would not do here: it
  // refuses a master operation itself, as setMasterClient does in the test above, and the
  // service's own check would not be reached.
  nettest::RawPeer rogue(net.server);
  rogue.joinAs("Rogue", "12345");
  net.frames();
  // The rogue is the second player and holds seat 2, so SetMaster{2} below claims the role for
  // itself.
  ASSERT_EQ(ann.client->playerCount(), 2);
  ann.events.clear();

  rogue.send({wire::SetRoomFlags{false, false}, wire::LoadLevel{"OnlineBaby"}, wire::SetMaster{2}});
  net.frames();
  rogue.poll();
  EXPECT_FALSE(rogue.closed) << "a rule broken by a stale master is ignored, not punished";
  EXPECT_TRUE(ann.events.lines.empty());
  EXPECT_TRUE(ann.client->isMasterClient());
  EXPECT_TRUE(ann.client->room()->isOpen);

  net.connect(cem);
  cem.client->joinRoom("12345");  // still open
  net.frames();
  EXPECT_TRUE(cem.client->inRoom());
}

}  // namespace
