// Network objects and remote calls: ids, ownership, late joiners, removal, order and targets.
#include <gtest/gtest.h>

#include "phones.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;
using Lines = std::vector<std::string>;

TEST(RoomObjects, IdsFollowTheSeatAndOwnershipIsTheCreators) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  // An id is the seat times 1000 plus a running number: seat 1 gets 1001 and 1002, seat 2 starts
  // at 2001. The client works it out itself, so the id is known before any frame has run.
  EXPECT_EQ(ann.client->instantiate("Player", 1, 2, 0), 1001);
  EXPECT_EQ(ann.client->instantiate("Token", 0, 0, 90), 1002);
  EXPECT_EQ(bob.client->instantiate("Player", 0, 0, 0), 2001);
  net.frames();

  EXPECT_EQ(bob.events.starting("object"), (Lines{"object+ 1001 Player by 1", "object+ 1002 Token by 1"}));
  EXPECT_TRUE(ann.events.has("object+ 2001 Player by 2"));
  EXPECT_FALSE(ann.events.has("object+ 1001 Player by 1")) << "the creator is not told of its own object";
  const NetworkObject* o = bob.client->findObject(1001);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->x, 1.f);
  EXPECT_FALSE(bob.client->isMine(1001));
  EXPECT_TRUE(ann.client->isMine(1001));
  EXPECT_TRUE(bob.client->isMine(2001));
  EXPECT_EQ(bob.client->ownerNickname(1001), "Ann");
  EXPECT_EQ(ann.client->findObject(3001), nullptr);
  EXPECT_EQ(ann.client->objectsOf(1), (std::vector<std::int32_t>{1001, 1002}));
}

TEST(RoomObjects, LateJoinersGetExistingObjectsAndLeaversTakeTheirsAlong) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  Phone& dan = net.add("Dan");
  net.room("12345", {&ann, &bob});
  ann.client->instantiate("Player", 0, 0, 0);
  bob.client->instantiate("Player", 0, 0, 0);
  net.frames();
  net.connect(cem);
  cem.client->joinRoom("12345");
  net.frames();
  // Objects already in the room arrive after "joined" as ordinary object+ events, so a listener
  // needs no separate path for them.
  EXPECT_EQ(cem.events.lines, (Lines{"connected", "joined", "object+ 1001 Player by 1", "object+ 2001 Player by 2"}));

  ann.events.clear();
  cem.events.clear();
  bob.client->leaveRoom();
  EXPECT_EQ(bob.client->findObject(2001), nullptr);
  net.frames();
  // The objects go first, so whoever handles the departure finds them gone.
  EXPECT_EQ(ann.events.lines, (Lines{"object- 2001", "playerLeft 2 Bob"}));
  EXPECT_EQ(cem.events.lines, (Lines{"object- 2001", "playerLeft 2 Bob"}));
  EXPECT_EQ(cem.client->findObject(2001), nullptr);

  // Seat 2 is free again and its ids start over.
  net.connect(dan);
  dan.client->joinRoom("12345");
  net.frames();
  EXPECT_EQ(dan.client->localSeat(), 2);
  // The same id now names Dan's object, so an id kept from before object- must not be taken to
  // mean the old one.
  EXPECT_EQ(dan.client->instantiate("Player", 0, 0, 0), 2001);
}

TEST(RoomCalls, ToAllRunsOnTheSenderAtOnceAndElsewhereInOrder) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann, &bob, &cem});
  bob.client->instantiate("Player", 0, 0, 0);
  net.frames();
  for (Phone* p : {&ann, &bob, &cem}) p->events.clear();

  // The count is taken before the calls because rpc only queues them for the others; flush is what
  // sends all three as one message.
  const int sentBefore = ann.link->sentMessages();
  ann.client->rpc(2001, "MakeSound", {}, RpcTarget::all());
  ann.client->rpc(2001, "OtherScreen", {std::int32_t{17}}, RpcTarget::all());
  ann.client->rpc(2001, "GoMiddle", {std::string("Heart"), std::int32_t{1001}, std::int32_t{17}}, RpcTarget::all());
  // Inside the send, before any frame.
  const Lines expected = {"rpc 2001 MakeSound[] from 1", "rpc 2001 OtherScreen[17] from 1",
                          "rpc 2001 GoMiddle['Heart',1001,17] from 1"};
  EXPECT_EQ(ann.events.lines, expected);
  EXPECT_TRUE(bob.events.lines.empty());
  ann.client->flush();
  EXPECT_EQ(ann.link->sentMessages(), sentBefore + 1) << "one frame's calls leave as one message";
  net.frames();
  EXPECT_EQ(bob.events.lines, expected);
  EXPECT_EQ(cem.events.lines, expected);
  EXPECT_EQ(ann.events.lines, expected) << "never echoed back to the sender";
}

TEST(RoomCalls, ToOnePlayerAndToOneself) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann, &bob, &cem});
  ann.client->instantiate("Player", 0, 0, 0);
  net.frames();
  for (Phone* p : {&ann, &bob, &cem}) p->events.clear();

  // A call addressed to one's own seat runs inside rpc, like the local part of all(). The single
  // line still there after the frames shows that it is not delivered a second time.
  ann.client->rpc(1001, "DividingOnceAgain", {std::int32_t{17}}, RpcTarget::player(1));
  EXPECT_EQ(ann.events.lines, (Lines{"rpc 1001 DividingOnceAgain[17] from 1"}));
  ann.client->rpc(1001, "Message", {std::string("hi")}, RpcTarget::player(3));
  EXPECT_FALSE(ann.client->rpc(1001, "Message", {}, RpcTarget::player(5))) << "nobody at seat 5";
  net.frames();
  EXPECT_TRUE(bob.events.lines.empty());
  EXPECT_EQ(cem.events.lines, (Lines{"rpc 1001 Message['hi'] from 1"}));
  EXPECT_EQ(ann.events.lines.size(), 1u);
}

TEST(RoomCalls, CallsToObjectsAPhoneDoesNotHaveChangeNothingThere) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  // The scene on Ann's phone names its fixed objects; Bob's scene has not got there yet.
  EXPECT_TRUE(ann.client->registerSceneObject(7));
  // 1000 is refused because the numbers from there up are kept for the seats, whose ids begin at
  // 1001 for seat 1.
  EXPECT_FALSE(ann.client->registerSceneObject(1000));
  net.frames();
  // Bob's client sends the call although it has no object 7, and runs nothing itself; Ann, who has
  // registered 7, does run it. Neither phone has 5001, so the second call leaves no trace on
  // either.
  bob.client->rpc(7, "PutButton1", {std::int32_t{2001}}, RpcTarget::all());
  bob.client->rpc(5001, "PutButton1", {std::int32_t{5001}}, RpcTarget::all());
  net.frames();
  EXPECT_EQ(ann.events.starting("rpc"), (Lines{"rpc 7 PutButton1[2001] from 2"}));
  EXPECT_TRUE(bob.events.starting("rpc").empty());
  EXPECT_TRUE(ann.client->isMine(7)) << "scene objects are the master's";
  EXPECT_EQ(ann.client->ownerNickname(7), "Ann");
}

// A phone that, like the seat that just put, announces the turn from inside the call that moved it.
struct Announcer : RoomListener {
  RoomClient* client = nullptr;
  void onRpc(std::int32_t id, const std::string& method, const NetArgs&, int sender) override {
    // The method name keeps this from looping, because the call made below comes straight back
    // into onRpc under another name. The seat check lets only the phone that sent the turn
    // announce it; without it, every phone with such a listener would repeat the announcement.
    if (method == "UpdateTurn" && sender == client->localSeat()) {
      client->rpc(id, "WhoseTurnisNot", {std::int32_t{2001}}, RpcTarget::all());
    }
  }
};

TEST(RoomCalls, ACallMadeInsideALocalCallFollowsItEverywhere) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  ann.client->instantiate("Player", 0, 0, 0);
  net.frames();
  Announcer announcer;
  announcer.client = ann.client.get();
  ann.client->addListener(&announcer);
  bob.events.clear();
  // The outer call must be queued before it is run locally. Were it run first, the inner call
  // would enter the queue ahead of it and Bob would see WhoseTurnisNot before UpdateTurn.
  ann.client->rpc(1001, "UpdateTurn", {std::int32_t{1001}}, RpcTarget::all());
  net.frames();
  EXPECT_EQ(bob.events.lines, (Lines{"rpc 1001 UpdateTurn[1001] from 1", "rpc 1001 WhoseTurnisNot[2001] from 1"}));
  // The announcer is a local declared after net, so it is destroyed before the clients and has to
  // be taken off Ann's list first.
  ann.client->removeListener(&announcer);
}

TEST(RoomCalls, ArgumentsThatCannotTravelAreRefused) {
  Phones net;
  Phone& ann = net.add("Ann");
  net.room("12345", {&ann});
  ann.client->instantiate("Player", 0, 0, 0);
  ann.events.clear();
  // 17 arguments are one too many, as the accepted 16 at the end shows.
  EXPECT_FALSE(ann.client->rpc(1001, "M", NetArgs(17, std::int32_t{0}), RpcTarget::all()));
  EXPECT_FALSE(ann.client->rpc(1001, "M", {std::string(513, 'x')}, RpcTarget::all()));
  EXPECT_FALSE(ann.client->rpc(1001, "", {}, RpcTarget::all()));
  // The byte C3 opens a two-byte UTF-8 character, but 28 is no continuation byte, so the text is
  // not valid UTF-8.
  EXPECT_FALSE(ann.client->rpc(1001, "M", {std::string("\xC3\x28")}, RpcTarget::all()));
  EXPECT_TRUE(ann.events.lines.empty()) << "a refused call does not run locally either";
  EXPECT_TRUE(ann.client->rpc(1001, "M", NetArgs(16, std::int32_t{0}), RpcTarget::all()));
}

}  // namespace

TEST(RoomCalls, OnAnotherPlayersObjectOnlyItsOwnerOrTheMasterIsRelayed) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann, &bob, &cem});
  bob.client->instantiate("Player", 0, 0, 0);
  net.frames();
  for (Phone* p : {&ann, &bob, &cem}) {
    // Every phone registers 11, since a phone without the object would not run the call and its
    // log could not show whether the call was relayed.
    p->client->registerSceneObject(11);
    p->events.clear();
  }

  // Cem sits at seat 3, while 2001 belongs to seat 2 and the master is seat 1, so this call is not
  // passed on, though all() still runs it on his own phone.
  cem.client->rpc(2001, "Death", {}, RpcTarget::all());                               // not Cem's
  bob.client->rpc(2001, "CardCounter", {std::int32_t{4}}, RpcTarget::all());          // the owner's
  ann.client->rpc(2001, "ChangeTurnSimply", {std::int32_t{3001}}, RpcTarget::all());  // the master's
  cem.client->rpc(11, "Message", {std::string("hi"), std::int32_t{3001}}, RpcTarget::all());  // a scene object
  net.frames();
  // Ann and Bob each log their own call first, because it ran inside rpc, and the relayed ones
  // after it. They therefore see the same two calls on 2001 in opposite order, and code whose
  // result depends on that order cannot rely on all() alone.
  EXPECT_EQ(ann.events.starting("rpc"), (Lines{"rpc 2001 ChangeTurnSimply[3001] from 1", "rpc 2001 CardCounter[4] from 2",
                                               "rpc 11 Message['hi',3001] from 3"}));
  EXPECT_EQ(bob.events.starting("rpc"), (Lines{"rpc 2001 CardCounter[4] from 2", "rpc 2001 ChangeTurnSimply[3001] from 1",
                                               "rpc 11 Message['hi',3001] from 3"}));
  EXPECT_FALSE(bob.events.has("rpc 2001 Death[] from 3"));
  EXPECT_TRUE(cem.events.has("rpc 2001 Death[] from 3")) << "the sender's own copy runs at once";
}
