// Scene loads through the service: following the master, and holding messages while loading.
#include <gtest/gtest.h>

#include "phones.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;
using Lines = std::vector<std::string>;

// Ann is the master, Bob follows her loads and Cem is the control who does not. Their logs are
// compared whole, so an extra, missing or reordered event fails the test.
TEST(RoomScenes, PhonesFollowTheMastersLoadAndHoldWhatComesAfter) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann, &bob, &cem});
  ann.client->setAutomaticallySyncScene(true);
  bob.client->setAutomaticallySyncScene(true);  // Cem does not follow
  for (Phone* p : {&ann, &bob, &cem}) p->events.clear();

  ann.client->setRoomFlags(false, false);
  ann.client->loadLevel("OnlineBaby");
  // Checked before any frame runs: loadLevel raises the scene event and stops the message queue on
  // the caller itself, without waiting for the service.
  EXPECT_EQ(ann.events.lines, (Lines{"scene OnlineBaby"}));
  EXPECT_FALSE(ann.client->isMessageQueueRunning());
  ann.client->flush();

  // Ann's new scene starts: it resumes its messages and sends its seat at once.
  ann.client->setMessageQueueRunning(true);
  // Cem never registers object 1, which is why the call below leaves no line in his log.
  ann.client->registerSceneObject(1);
  EXPECT_EQ(ann.client->instantiate("Player", 0, 0, 0), 1001);
  ann.client->rpc(1, "InitializePlayerToServer", {std::int32_t{0}, std::int32_t{1001}, std::string("Ann")}, RpcTarget::all());
  // Two flushes and no frame between them: the load and what follows it are both already sent when
  // Bob first polls, so he has to stop partway through what reaches him.
  ann.client->flush();

  net.frames();
  EXPECT_EQ(bob.events.lines, (Lines{"scene OnlineBaby"}));
  EXPECT_FALSE(bob.client->isMessageQueueRunning());
  EXPECT_EQ(bob.client->findObject(1001), nullptr) << "held until Bob's scene is up";
  EXPECT_EQ(cem.events.lines, (Lines{"object+ 1001 Player by 1"})) << "Cem does not follow and drops the call";
  // The flags were sent ahead of the load, so they already apply while the later messages are
  // held.
  EXPECT_FALSE(bob.client->room()->isOpen);

  // The order matters: resuming delivers the held call, and object 1 must be registered by then or
  // the call is dropped as it is at Cem's.
  bob.client->registerSceneObject(1);
  bob.client->setMessageQueueRunning(true);
  net.frames();
  EXPECT_EQ(bob.events.lines, (Lines{"scene OnlineBaby", "object+ 1001 Player by 1",
                                     "rpc 1 InitializePlayerToServer[0,1001,'Ann'] from 1"}));
}

// Bob's log is not cleared, so his checks look at the last line or count the scene lines.
TEST(RoomScenes, ALoadByAnotherPhoneStaysOnThatPhone) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  ann.client->setAutomaticallySyncScene(true);
  bob.client->setAutomaticallySyncScene(true);
  ann.events.clear();
  bob.client->loadLevel("MainMenu");
  EXPECT_EQ(bob.events.lines.back(), "scene MainMenu");
  bob.client->setMessageQueueRunning(true);
  net.frames();
  EXPECT_TRUE(ann.events.lines.empty());

  // With following off, not even the master's load travels.
  ann.client->setAutomaticallySyncScene(false);
  ann.client->loadLevel("MainMenu");
  ann.client->setMessageQueueRunning(true);
  net.frames();
  // The one scene line is Bob's own load from above. He still follows, so a second would mean
  // Ann's load had reached him.
  EXPECT_EQ(bob.events.starting("scene").size(), 1u);
}

// Ann loads before Bob is even connected, so he can only learn the scene from what the room keeps.
// His uncleared log also shows that the scene comes after the join.
TEST(RoomScenes, AJoinerFollowsTheRoomsCurrentScene) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann});
  ann.client->setAutomaticallySyncScene(true);
  ann.client->loadLevel("OnlineBaby");
  ann.client->setMessageQueueRunning(true);
  net.frames();
  net.connect(bob);
  bob.client->setAutomaticallySyncScene(true);
  bob.client->joinRoom("12345");
  net.frames();
  EXPECT_EQ(bob.events.lines, (Lines{"connected", "joined", "scene OnlineBaby"}));
}

}  // namespace

namespace {

// After a match the master takes the room back to waiting: every phone drops the match's
// objects and numbers its next one from the first again, so the next match's seats carry the
// same identifiers; a phone joining meanwhile follows no scene; only the master may do it.
TEST(RoomScenes, BackToWaitingDropsTheMatchObjectsAndRestartsTheirNumbers) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann, &bob});
  for (Phone* p : {&ann, &bob}) p->client->setAutomaticallySyncScene(true);
  ann.client->setRoomFlags(false, false);
  ann.client->loadLevel("OnlineBaby");
  ann.client->setMessageQueueRunning(true);
  net.frames();
  // Bob's load starts during the frames above and stops his queue, so he can resume only after
  // them.
  bob.client->setMessageQueueRunning(true);
  // Identifiers are the seat times 1000 plus a running number: seat 2's first object is 2001.
  ASSERT_EQ(ann.client->instantiate("Player", 0, 0, 0), 1001);
  ASSERT_EQ(bob.client->instantiate("Player", 0, 0, 0), 2001);
  net.frames();
  ASSERT_NE(ann.client->findObject(2001), nullptr);

  EXPECT_FALSE(bob.client->returnRoomToWaiting()) << "not the master";
  for (Phone* p : {&ann, &bob}) p->events.clear();
  ASSERT_TRUE(ann.client->returnRoomToWaiting());
  // The room was closed for the match; it is opened again here, before Cem joins.
  ann.client->setRoomFlags(true, true);
  net.frames();
  for (Phone* p : {&ann, &bob}) {
    SCOPED_TRACE(p->nickname);
    // Two each: the phone's own object and the other's.
    EXPECT_EQ(p->events.starting("object-").size(), 2u);
    EXPECT_TRUE(p->events.starting("scene").empty()) << "no scene to load";
    EXPECT_EQ(p->client->findObject(1001), nullptr);
    EXPECT_EQ(p->client->findObject(2001), nullptr);
    EXPECT_TRUE(p->client->room()->sceneName.empty());
  }

  net.connect(cem);
  cem.client->setAutomaticallySyncScene(true);
  ASSERT_TRUE(cem.client->joinRoom("12345"));
  net.frames();
  ASSERT_TRUE(cem.client->inRoom());
  EXPECT_TRUE(cem.events.starting("scene").empty()) << "the joiner waits with the others";
  EXPECT_EQ(cem.client->findObject(1001), nullptr);

  // The next match: seats numbered as in the first.
  ann.client->loadLevel("OnlineBaby");
  ann.client->setMessageQueueRunning(true);
  net.frames();
  for (Phone* p : {&bob, &cem}) p->client->setMessageQueueRunning(true);
  // Had the numbering run on, Ann and Bob would get 1002 and 2002 here. Cem, in seat 3, starts at
  // 3001 either way.
  EXPECT_EQ(ann.client->instantiate("Player", 0, 0, 0), 1001);
  EXPECT_EQ(bob.client->instantiate("Player", 0, 0, 0), 2001);
  EXPECT_EQ(cem.client->instantiate("Player", 0, 0, 0), 3001);
  net.frames();
  for (Phone* p : {&ann, &bob, &cem}) {
    SCOPED_TRACE(p->nickname);
    for (std::int32_t id : {1001, 2001, 3001}) EXPECT_NE(p->client->findObject(id), nullptr) << id;
  }
  EXPECT_TRUE(ann.link->isOpen()) << "the service took every id as its own";
}

}  // namespace
