// Connecting, rooms, seats, failures, properties and nicknames, through the in-process service.
#include <gtest/gtest.h>

#include "phones.h"
#include "platform/net/wire/join_failure.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;
using Lines = std::vector<std::string>;

TEST(RoomLobby, CreateJoinLeaveAndLowestFreeSeats) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  Phone& dan = net.add("Dan");
  // The phones connect here, the first in the list creates the room and the rest join in list
  // order, so seats 1, 2 and 3 follow from the list. Dan is left out and has to connect on his own
  // later.
  net.room("12345", {&ann, &bob, &cem});

  // The creator gets "created" and then "joined". Those already seated are not announced to a
  // newcomer, so Bob's lines hold no entry for Ann; she is found through player(1) instead.
  EXPECT_EQ(ann.events.lines, (Lines{"connected", "created", "joined", "entered 2 Bob", "entered 3 Cem"}));
  EXPECT_EQ(bob.events.lines, (Lines{"connected", "joined", "entered 3 Cem"}));
  EXPECT_EQ(ann.client->localSeat(), 1);
  EXPECT_EQ(bob.client->localSeat(), 2);
  EXPECT_EQ(cem.client->localSeat(), 3);
  EXPECT_TRUE(ann.client->isMasterClient());
  EXPECT_FALSE(bob.client->isMasterClient());
  EXPECT_EQ(cem.client->playerCount(), 3);
  EXPECT_EQ(cem.client->player(1)->nickname, "Ann");
  ASSERT_NE(cem.client->room(), nullptr);
  EXPECT_EQ(cem.client->room()->name, "12345");

  bob.client->leaveRoom();
  EXPECT_EQ(bob.events.lines.back(), "left");  // inside the call
  EXPECT_FALSE(bob.client->inRoom());
  EXPECT_TRUE(bob.client->isConnected());
  // The leaver's own event came from inside leaveRoom, but the others hear of it through the
  // service, so frames have to run before their lines can be checked.
  net.frames();
  EXPECT_EQ(ann.events.lines.back(), "playerLeft 2 Bob");
  EXPECT_EQ(cem.events.lines.back(), "playerLeft 2 Bob");

  // The freed seat is the lowest free one, so the next to join takes seat 2.
  net.connect(dan);
  dan.client->joinRoom("12345");
  net.frames();
  EXPECT_EQ(dan.client->localSeat(), 2);
  EXPECT_EQ(ann.client->playerCount(), 3);
  EXPECT_EQ(cem.events.lines.back(), "entered 2 Dan");
}

TEST(RoomLobby, EachRefusalHasItsCodeAndText) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  Phone& dan = net.add("Dan");
  // The last argument caps the room at two players, which makes Ann and Bob enough to fill it.
  net.room("11111", {&ann, &bob}, 2);
  net.connect(cem);
  net.connect(dan);

  // A refusal leaves Cem connected and outside a room, so the same phone can go through the cases
  // in turn. Failed attempts draw on a limited budget, so adding many more here could turn the
  // expected codes into 6.
  cem.client->joinRoom("11111");  // two of two
  net.frames();
  EXPECT_EQ(cem.events.lines.back(), "joinFailed 3 The room is full");

  cem.client->joinRoom("22222");
  net.frames();
  EXPECT_EQ(cem.events.lines.back(), "joinFailed 2 No room with this name exists");

  cem.client->createRoom("11111", RoomOptions{});
  net.frames();
  EXPECT_EQ(cem.events.lines.back(), "createFailed 1 A room with this name already exists");
  EXPECT_FALSE(cem.client->inRoom());

  dan.client->createRoom("33333", RoomOptions{});
  net.frames();
  // Dan created the room and so is its master. The first flag is what isOpen reports, and with it
  // false the room still exists but turns joiners away with code 4 rather than 2.
  EXPECT_TRUE(dan.client->setRoomFlags(false, false));
  net.frames();
  EXPECT_FALSE(dan.client->room()->isOpen);
  cem.client->joinRoom("33333");
  net.frames();
  EXPECT_EQ(cem.events.lines.back(), "joinFailed 4 The room is closed");
}

TEST(RoomLobby, NamesThatCannotTravelAreRefusedAtOnce) {
  Phones net;
  Phone& ann = net.add("Ann");
  net.connect(ann);
  // No frames run between the call and the check, so both the false result and the failure event
  // must come from the client itself, without a round trip to the service.
  EXPECT_FALSE(ann.client->joinRoom(""));
  EXPECT_EQ(ann.events.lines.back(), "joinFailed 7 The request is not valid");
  EXPECT_FALSE(ann.client->joinRoom(std::string(33, '1')));
  EXPECT_FALSE(ann.client->createRoom("12\n345", RoomOptions{}));
  EXPECT_EQ(ann.events.lines.back(), "createFailed 7 The request is not valid");
  // The name is a good one here, so the refusal comes from the options, whose first field is 6.
  EXPECT_FALSE(ann.client->createRoom("12345", RoomOptions{6, true, true}));
  // Surrounding blanks are part of the name and travel unchanged.
  EXPECT_TRUE(ann.client->createRoom(" 12345 ", RoomOptions{}));
  net.frames();
  EXPECT_EQ(ann.client->room()->name, " 12345 ");
}

TEST(RoomLobby, DifferentAppVersionsNeverShareARoom) {
  Phones net;
  Phone& old = net.add("Old", "1.0");
  Phone& fresh = net.add("New", "1.1");
  net.room("12345", {&old});
  net.connect(fresh);
  fresh.client->joinRoom("12345");
  net.frames();
  EXPECT_EQ(fresh.events.lines.back(), "joinFailed 2 No room with this name exists");
  // The name is free for version 1.1 although an "Old" phone sits in a room called the same. Both
  // rooms then exist side by side with one player in each.
  fresh.client->createRoom("12345", RoomOptions{});
  net.frames();
  EXPECT_TRUE(fresh.client->inRoom());
  EXPECT_EQ(old.client->playerCount(), 1);
  EXPECT_EQ(fresh.client->playerCount(), 1);
}

TEST(RoomLobby, PropertiesReachEveryoneAndLateJoinersSeeThem) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  Phone& cem = net.add("Cem");
  net.room("12345", {&ann, &bob});
  EXPECT_FALSE(cem.client->setLocalProperty("player", std::string("P3")));  // not in a room

  // Dropping the connect and join lines lets the next check compare the whole list with the
  // property change alone.
  bob.events.clear();
  ASSERT_TRUE(bob.client->setLocalProperty("player", std::string("P2")));
  EXPECT_EQ(bob.events.lines, (Lines{"prop 2 player='P2'"}));  // at once on the setter
  ASSERT_TRUE(bob.client->setLocalProperty("RandomNumber", std::int32_t{-4}));
  net.frames();
  EXPECT_EQ(ann.events.starting("prop"), (Lines{"prop 2 player='P2'", "prop 2 RandomNumber=-4"}));
  // Two changes give two lines, both raised locally by the setter. An echo from the service would
  // make it four.
  EXPECT_EQ(bob.events.starting("prop").size(), 2u) << "the service does not echo a change to its setter";

  net.connect(cem);
  cem.client->joinRoom("12345");
  net.frames();
  const NetPlayer* b = cem.client->player(2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->properties.at("player"), NetValue(std::string("P2")));
  EXPECT_EQ(b->properties.at("RandomNumber"), NetValue(std::int32_t{-4}));
  // A late joiner receives the properties as part of the player's state, so they can be read after
  // joining but raise no change events.
  EXPECT_TRUE(cem.events.starting("prop").empty());

  // Limits: a key or value too long is refused here and never sent.
  EXPECT_FALSE(bob.client->setLocalProperty(std::string(33, 'k'), std::int32_t{1}));
  EXPECT_FALSE(bob.client->setLocalProperty("player", std::string(257, 'x')));
}

TEST(RoomLobby, NicknameChangesReachTheRoom) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& bob = net.add("Bob");
  net.room("12345", {&ann, &bob});
  EXPECT_TRUE(bob.client->setNickname("Bobby"));
  net.frames();
  EXPECT_EQ(ann.client->player(2)->nickname, "Bobby");
  EXPECT_EQ(bob.client->localPlayer()->nickname, "Bobby");
}

TEST(RoomLobby, FailedJoinsAreLimitedSoRoomNumbersCannotBeScanned) {
  Phones net;
  Phone& ann = net.add("Ann");
  Phone& scan = net.add("Scanner");
  net.room("54321", {&ann});
  net.connect(scan);
  // The limits are read from a default config, so the test follows a change of the defaults,
  // provided the service under test runs with those same values.
  const RoomServiceConfig config;
  const int burst = static_cast<int>(config.failedJoinBurst);
  for (int n = 0; n < burst; ++n) {
    // The names count up from 10000 and must miss the real room; that holds while the burst stays
    // at 44321 or below, as 10000 + 44321 is 54321.
    scan.client->joinRoom(std::to_string(10000 + n));
    net.frames();
    EXPECT_EQ(scan.events.lines.back(), "joinFailed 2 No room with this name exists");
  }
  // Out of attempts: even the room that exists is not revealed.
  scan.client->joinRoom("54321");
  net.frames();
  EXPECT_EQ(scan.events.lines.back(), "joinFailed 6 Too many failed attempts, try again later");
  // A failed create counts as well (a taken name would reveal the room).
  scan.client->createRoom("54321", RoomOptions{});
  net.frames();
  EXPECT_EQ(scan.events.lines.back(), "createFailed 6 Too many failed attempts, try again later");

  // This is the time in milliseconds to earn back one attempt: a rate of 2 per second would give
  // 500. One is enough for the join below because the two tries refused with code 6 did not push
  // the budget further down.
  net.advance(static_cast<std::int64_t>(1000 / config.failedJoinsPerSecond));
  scan.client->joinRoom("54321");
  net.frames();
  EXPECT_TRUE(scan.client->inRoom());
}

}  // namespace
