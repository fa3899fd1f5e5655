// Call names on the wire: written out once per link and direction, then sent by number; what a
// seat missed while away comes back after a resume under the right names, on a link whose
// tables started again; a peer that does not ask for numbers hears every name written out.
#include <gtest/gtest.h>

#include "phones.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using nettest::Phone;
using nettest::Phones;
using Lines = std::vector<std::string>;

RoomClientConfig seated() {
  RoomClientConfig c;
  c.keepSeat = true;
  return c;
}

// The sizes of the messages a link carries one way.
struct Sizes {
  std::vector<std::size_t> up, down;
  void watch(LoopbackTransport& link) {
    link.setTap([this](bool toService, const std::uint8_t*, std::size_t size) { (toService ? up : down).push_back(size); });
  }
  void clear() { up.clear(), down.clear(); }
};

class CallNamesTest : public ::testing::Test {
 protected:
  CallNamesTest() : net({}, seated()), ann(net.add("Ann")), bob(net.add("Bob")) {
    net.room("12345", {&ann, &bob});
    ann.client->instantiate("Player", 0, 0, 0);
    bob.client->instantiate("Player", 0, 0, 0);
    ann.client->setRoomFlags(false, false);  // a match: the seat waits for its phone
    net.frames();
    annLink.watch(*ann.link);
    bobLink.watch(*bob.link);
  }
  // One call per frame, the clock still (no heartbeat in between).
  void callEachFrame(Phone& p, const std::vector<std::string>& names) {
    for (const auto& name : names) {
      p.client->rpc(1000 * p.client->localSeat() + 1, name, {}, RpcTarget::all());
      net.frames(1);
    }
    net.frames();
  }
  static Lines calls(const Phone& listener, int fromSeat) {
    Lines out;
    const std::string suffix = " from " + std::to_string(fromSeat);
    for (const auto& line : listener.events.starting("rpc ")) {
      if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
        out.push_back(line.substr(0, line.size() - suffix.size()));
      }
    }
    return out;
  }

  Phones net;
  Phone& ann;
  Phone& bob;
  Sizes annLink, bobLink;
};

TEST_F(CallNamesTest, ANameGoesWrittenOutOnceEachWayThenByNumber) {
  const std::string name = "UpdateCardOnTable";
  callEachFrame(ann, {name, name, name});
  ASSERT_EQ(annLink.up.size(), 3u);
  ASSERT_EQ(bobLink.down.size(), 3u);
  for (const auto* sizes : {&annLink.up, &bobLink.down}) {
    EXPECT_EQ((*sizes)[0], (*sizes)[1] + name.size() + 1) << "the name and its length, once";
    EXPECT_EQ((*sizes)[1], (*sizes)[2]);
  }
  EXPECT_EQ(calls(bob, 1), (Lines{"rpc 1001 UpdateCardOnTable[]", "rpc 1001 UpdateCardOnTable[]", "rpc 1001 UpdateCardOnTable[]"}));
}

TEST_F(CallNamesTest, WhatASeatMissedComesBackUnderItsNamesOnALinkThatNumbersAfresh) {
  callEachFrame(ann, {"UpdateCardOnTable", "CardCounter"});
  callEachFrame(bob, {"UpdateCardOnTable", "WhoseTurnisNot"});
  ann.events.clear();
  bob.events.clear();

  // Ann's link dies unnoticed: what either side says meanwhile is kept for her seat.
  ann.link->setBlocked(true);
  callEachFrame(ann, {"CardCounter", "GoMiddle", "UpdateCardOnTable"});
  callEachFrame(bob, {"WhoseTurnisNot", "MakeSound", "UpdateCardOnTable"});
  ann.link->setBlocked(false);
  ann.link->loseQuietly();
  net.advance(seated().attemptTimeoutMs + 2000, 50);
  ASSERT_TRUE(ann.client->inRoom());
  ASSERT_FALSE(ann.client->isReconnecting());
  EXPECT_EQ(ann.events.starting("joined").size(), 1u);
  EXPECT_EQ(calls(bob, 1), (Lines{"rpc 1001 CardCounter[]", "rpc 1001 GoMiddle[]", "rpc 1001 UpdateCardOnTable[]"}));
  EXPECT_EQ(calls(ann, 2), (Lines{"rpc 2001 WhoseTurnisNot[]", "rpc 2001 MakeSound[]", "rpc 2001 UpdateCardOnTable[]"}));

  // On the new link a name numbered on the old one goes written out first, both ways.
  annLink.clear();
  bobLink.clear();
  ann.events.clear();
  bob.events.clear();
  const std::string name = "CardCounter";
  callEachFrame(ann, {name, name});
  callEachFrame(bob, {name, name});
  ASSERT_EQ(annLink.up.size(), 2u);
  ASSERT_EQ(annLink.down.size(), 2u);
  EXPECT_EQ(annLink.up[0], annLink.up[1] + name.size() + 1);
  EXPECT_EQ(annLink.down[0], annLink.down[1] + name.size() + 1);
  EXPECT_EQ(calls(bob, 1), (Lines{"rpc 1001 CardCounter[]", "rpc 1001 CardCounter[]"}));
  EXPECT_EQ(calls(ann, 2), (Lines{"rpc 2001 CardCounter[]", "rpc 2001 CardCounter[]"}));
}

TEST_F(CallNamesTest, APeerThatAsksForNoNumbersHearsEveryNameWrittenOut) {
  ann.client->setRoomFlags(true, true);
  net.frames();
  nettest::RawPeer plain(net.server);
  plain.joinAs("Cem", "12345");  // its hello asks for no numbers
  net.frames();
  ASSERT_EQ(ann.client->playerCount(), 3);
  callEachFrame(ann, {"CardCounter", "CardCounter", "GoMiddle", "CardCounter"});
  plain.poll();
  std::vector<std::string> heard;
  for (const auto& r : plain.received) {
    if (const auto* call = std::get_if<wire::RpcCall>(&r)) heard.push_back(call->method);
  }
  EXPECT_EQ(heard, (Lines{"CardCounter", "CardCounter", "GoMiddle", "CardCounter"}));
  EXPECT_FALSE(plain.closed);
  // The phones that asked still get numbers.
  EXPECT_EQ(calls(bob, 1).size(), 4u);
}

}  // namespace
