// Untrusted input: bad messages close only the sender's connection, with a reason; rate limits;
// and what the service sends each recipient per turn.
#include <gtest/gtest.h>

#include "phones.h"
#include "platform/net/room_core/room_service.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using namespace platform::wire;
using nettest::Phone;
using nettest::Phones;
using nettest::RawPeer;
using Bytes = std::vector<std::uint8_t>;

// Ann and Bob play in room 12345; a third connection misbehaves.
class BadInputTest : public ::testing::Test {
 protected:
  BadInputTest() : ann(net.add("Ann")), bob(net.add("Bob")) {
    net.room("12345", {&ann, &bob});
    ann.client->instantiate("Player", 0, 0, 0);
    bob.client->instantiate("Player", 0, 0, 0);
    net.frames();
  }
  // The others still play: a call from Bob reaches Ann.
  void expectTheOthersPlayOn() {
    net.frames();
    ann.events.clear();
    bob.client->rpc(2001, "CardCounter", {std::int32_t{3}}, RpcTarget::all());
    net.frames();
    EXPECT_EQ(ann.events.lines, (std::vector<std::string>{"rpc 2001 CardCounter[3] from 2"}));
    EXPECT_TRUE(ann.client->isConnected());
    EXPECT_TRUE(bob.client->isConnected());
  }
  Phones net;
  Phone& ann;
  Phone& bob;
};

struct BadCase {
  const char* what;
  bool joinFirst;
  std::function<void(RawPeer&)> act;
  int code;
  const char* reason;
};

TEST_F(BadInputTest, EachKindOfBadInputClosesOnlyThatConnection) {
  Bytes huge = nettest::clientMessage({Ping{}});
  huge.resize(kMaxClientMessageBytes + 1, 0);
  const std::vector<BadCase> cases = {
      {"bad header", true, [](RawPeer& p) { p.sendBytes({0x00, 0x01, 0x0D, 0, 0}); }, 1002, "bad message: bad message header"},
      // A page of the protocol before (a hello in that framing) is told so, not misread.
      {"the protocol before", true,
       [](RawPeer& p) { p.sendBytes({kMagic, kProtocolVersion - 1, kFirstClientKind, 6, 0, 3, 0, '1', '.', '0'}); }, 1002,
       "bad message: unsupported protocol version"},
      {"unknown kind", true, [](RawPeer& p) { p.sendBytes({kMagic, kProtocolVersion, 0x30, 0, 0}); }, 1002, "bad message: unknown record kind"},
      {"17 arguments", true, [](RawPeer& p) { p.send({Rpc{1001, 0, "M", NetArgs(17, std::int32_t{1})}}); }, 1002, "bad message: too many arguments"},
      {"a call by a number never given", true,
       [](RawPeer& p) {
         // Numbered in a message that never went: the service has no name for the number.
         CallNames names;
         Bytes unsent;
         WireCodec::encode(ClientRecord{Rpc{1001, 0, "M", {}}}, unsent, &names);
         Bytes m;
         WireCodec::beginMessage(m);
         WireCodec::encode(ClientRecord{Rpc{1001, 0, "M", {}}}, m, &names);
         p.sendBytes(m);
       },
       1002, "bad message: call by a number no name was given"},
      {"oversized message", true, [&](RawPeer& p) { p.sendBytes(huge); }, 1009, "message too large"},
      {"no hello first", false, [](RawPeer& p) { p.send({JoinRoom{"12345"}}); }, 1002, "hello expected"},
      {"hello twice", true, [](RawPeer& p) { p.send({Hello{"1.0", "X"}}); }, 1002, "hello sent twice"},
      {"join while in a room", true, [](RawPeer& p) { p.send({JoinRoom{"12345"}}); }, 1002, "join in the wrong state"},
      {"object id not its own", true, [](RawPeer& p) { p.send({Instantiate{1001, "Player", 0, 0, 0}}); }, 1002, "object id out of sequence"},
      {"too many properties", true,
       [](RawPeer& p) {
         std::vector<ClientRecord> props;
         for (std::size_t i = 0; i <= kMaxPropertiesPerPlayer; ++i) props.push_back(SetProperty{std::string("k").append(std::to_string(i)), std::int32_t{1}});
         p.send(props);
       },
       1008, "too many properties"},
      {"too many objects", true,
       [](RawPeer& p) {
         std::vector<ClientRecord> objects;
         for (int i = 1; i <= kMaxObjectsPerPlayer + 1; ++i) objects.push_back(Instantiate{3000 + i, "Player", 0, 0, 0});
         p.send(objects);
       },
       1008, "too many objects"},
  };
  for (const auto& c : cases) {
    RawPeer rogue(net.server);
    if (c.joinFirst) {
      rogue.joinAs("Rogue", "12345");
      net.frames();
      ASSERT_EQ(ann.client->playerCount(), 3) << c.what;
    } else {
      rogue.send({Ping{}});  // not even a hello
    }
    c.act(rogue);
    rogue.poll();
    EXPECT_TRUE(rogue.closed) << c.what;
    EXPECT_EQ(rogue.closeCode, c.code) << c.what;
    EXPECT_EQ(rogue.closeReason, c.reason) << c.what;
    expectTheOthersPlayOn();
    net.advance(RoomServiceConfig{}.graceMs + 1000);  // the rogue's seat expires before the next case
    ASSERT_EQ(ann.client->playerCount(), 2) << c.what;
  }
}

TEST_F(BadInputTest, NormalPlayNeverMeetsTheRateLimits) {
  // Every frame at 60 Hz: a counter call from each phone, a property now and then, for 20 s.
  for (int frame = 0; frame < 60 * 20; ++frame) {
    net.clock.now += 16;
    ann.client->rpc(1001, "CardCounter", {std::int32_t{frame}}, RpcTarget::all());
    ann.client->rpc(1001, "GameOver", {std::int32_t{1001}}, RpcTarget::all());
    bob.client->rpc(2001, "CardCounter", {std::int32_t{frame}}, RpcTarget::all());
    if (frame % 120 == 0) bob.client->setLocalProperty("RandomNumber", std::int32_t{frame});
    net.server.tick();
    net.frames(1);
  }
  net.frames();
  EXPECT_TRUE(ann.client->isConnected());
  EXPECT_TRUE(bob.client->isConnected());
  EXPECT_EQ(ann.events.starting("rpc 1001 CardCounter").size(), 60u * 20);
  EXPECT_EQ(ann.events.starting("rpc 2001 CardCounter").size(), 60u * 20);
}

TEST_F(BadInputTest, FloodsAreCutOff) {
  struct Flood {
    const char* what;
    Bytes message;
    int times;
  };
  std::vector<ClientRecord> pings(kMaxRecordsPerMessage, Ping{});
  const std::vector<Flood> floods = {
      {"messages", nettest::clientMessage({Ping{}}), 1000},
      {"records", nettest::clientMessage(pings), 10},
      {"bytes", nettest::clientMessage({Rpc{1001, 0, "M", NetArgs(16, std::string(500, 'x'))}}), 100},
  };
  for (const auto& f : floods) {
    RawPeer rogue(net.server);
    rogue.joinAs("Rogue", "12345");
    for (int i = 0; i < f.times && !rogue.closed; ++i) {
      rogue.sendBytes(f.message);
      rogue.poll();
    }
    EXPECT_TRUE(rogue.closed) << f.what;
    EXPECT_EQ(rogue.closeReason, "rate limit exceeded") << f.what;
    expectTheOthersPlayOn();
  }
}

// What a service sends, by connection.
struct Capture : ServiceOutput {
  std::map<ConnectionId, std::vector<Bytes>> sent;
  void sendMessage(ConnectionId id, const Bytes& m) override { sent[id].push_back(m); }
  void closeConnection(ConnectionId, CloseCode, const std::string&) override {}
};

TEST(RoomServiceTurns, EachRecipientGetsOneMessagePerFlush) {
  Capture out;
  RoomService service(RoomServiceConfig{}, out);
  const ConnectionId a = service.open(0), b = service.open(0), c = service.open(0);
  auto send = [&](ConnectionId id, const std::vector<ClientRecord>& records) {
    const Bytes m = nettest::clientMessage(records);
    service.receive(id, m.data(), m.size(), 0);
  };
  send(a, {Hello{"1.0", "A"}, CreateRoom{"1", 5, true, true}});
  send(b, {Hello{"1.0", "B"}, JoinRoom{"1"}});
  send(c, {Hello{"1.0", "C"}, JoinRoom{"1"}});
  service.flush();
  out.sent.clear();

  send(a, {Rpc{5, 0, "X", {}}});
  send(b, {Rpc{5, 0, "Y", {}}, Rpc{5, 0, "Z", {}}});
  service.flush();
  ASSERT_EQ(out.sent[c].size(), 1u);
  std::vector<ServerRecord> records;
  ASSERT_EQ(WireCodec::decode(out.sent[c][0].data(), out.sent[c][0].size(), records), DecodeError::None);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(std::get<RpcCall>(records[0]), (RpcCall{1, 5, "X", {}}));
  EXPECT_EQ(std::get<RpcCall>(records[1]), (RpcCall{2, 5, "Y", {}})) << "the sender is the seat the server knows";
  EXPECT_EQ(std::get<RpcCall>(records[2]), (RpcCall{2, 5, "Z", {}}));
  EXPECT_EQ(out.sent[a].size(), 1u);
  EXPECT_EQ(out.sent[b].size(), 1u);
}

TEST(RoomServiceTurns, AFlushWindowGathersEachRecipientsRecordsFromItsFirstOne) {
  Capture out;
  RoomService service(RoomServiceConfig{}, out);
  const ConnectionId a = service.open(0), b = service.open(0), c = service.open(0), d = service.open(0);
  auto send = [&](ConnectionId id, const std::vector<ClientRecord>& records, std::int64_t nowMs) {
    const Bytes m = nettest::clientMessage(records);
    service.receive(id, m.data(), m.size(), nowMs);
  };
  send(a, {Hello{"1.0", "A"}, CreateRoom{"1", 5, true, true}}, 0);
  send(b, {Hello{"1.0", "B"}, JoinRoom{"1"}}, 0);
  send(c, {Hello{"1.0", "C"}, JoinRoom{"1"}}, 0);
  // d says nothing, so no batch here ever holds a message from each table mate.
  send(d, {Hello{"1.0", "D"}, JoinRoom{"1"}}, 0);
  service.flush();
  out.sent.clear();
  EXPECT_EQ(service.flushDue(100, 4), -1) << "nothing queued";

  send(a, {Rpc{5, 0, "X", {}}}, 100);  // b and c wait from 100
  send(c, {Rpc{5, 0, "Y", {}}}, 102);  // a waits from 102; b's batch grows
  EXPECT_EQ(service.flushDue(103, 4), 104);
  EXPECT_TRUE(out.sent.empty()) << "nobody has waited the whole window";

  EXPECT_EQ(service.flushDue(104, 4), 106) << "a, first queued at 102, is next";
  EXPECT_EQ(out.sent[b].size(), 1u);
  EXPECT_EQ(out.sent[c].size(), 1u);
  EXPECT_EQ(out.sent.count(a), 0u);
  std::vector<ServerRecord> records;
  ASSERT_EQ(WireCodec::decode(out.sent[b][0].data(), out.sent[b][0].size(), records), DecodeError::None);
  ASSERT_EQ(records.size(), 2u) << "both calls b heard within its window, in one message";
  EXPECT_EQ(std::get<RpcCall>(records[0]), (RpcCall{1, 5, "X", {}}));
  EXPECT_EQ(std::get<RpcCall>(records[1]), (RpcCall{3, 5, "Y", {}}));

  send(a, {Rpc{5, 0, "Z", {}}}, 105);  // c waits again, from 105, behind a
  EXPECT_EQ(service.flushDue(106, 4), 109);
  ASSERT_EQ(out.sent[a].size(), 1u);
  EXPECT_EQ(out.sent[c].size(), 1u);
  service.flush();  // a full flush still sends everything at once
  EXPECT_EQ(out.sent[c].size(), 2u);
  EXPECT_EQ(out.sent[b].size(), 2u);
  EXPECT_EQ(service.flushDue(200, 4), -1);
}

// Seats 1-4 (a-d) at one table; each call goes to the other three. `from` lists the sender seat
// of each call in a recipient's one message.
class TableTurnsTest : public ::testing::Test {
 protected:
  TableTurnsTest() {
    for (ConnectionId& id : ids) id = service.open(0);
    send(0, {Hello{"1.0", "A"}, CreateRoom{"1", 5, true, true}}, 0);
    for (int i = 1; i < 4; ++i) send(i, {Hello{"1.0", "P" + std::to_string(i)}, JoinRoom{"1"}}, 0);
    service.flush();
    out.sent.clear();
  }
  void send(int who, const std::vector<ClientRecord>& records, std::int64_t nowMs) {
    const Bytes m = nettest::clientMessage(records);
    service.receive(ids[who], m.data(), m.size(), nowMs);
  }
  void call(int who, std::int64_t nowMs) { send(who, {Rpc{5, 0, "CardCounter", {}}}, nowMs); }
  // The sender seats of the calls in each message `who` was sent.
  std::vector<std::vector<int>> from(int who) {
    std::vector<std::vector<int>> messages;
    for (const Bytes& m : out.sent[ids[who]]) {
      std::vector<ServerRecord> records;
      EXPECT_EQ(WireCodec::decode(m.data(), m.size(), records), DecodeError::None);
      messages.emplace_back();
      for (const auto& r : records) messages.back().push_back(std::get<RpcCall>(r).senderSeat);
    }
    return messages;
  }
  using Seats = std::vector<std::vector<int>>;
  Capture out;
  RoomService service{RoomServiceConfig{}, out};
  std::array<ConnectionId, 4> ids{};
};

TEST_F(TableTurnsTest, ABatchLeavesAsSoonAsItHoldsACallFromEachTableMate) {
  call(0, 100);  // b, c and d wait from 100, listed in that order
  call(1, 101);  // a waits from 101
  EXPECT_EQ(service.flushDue(101, 4), 104);
  EXPECT_TRUE(out.sent.empty()) << "nobody has heard all three table mates yet";

  call(3, 102);  // c has now heard a, b and d
  EXPECT_EQ(service.flushDue(102, 4), 104);
  EXPECT_EQ(from(2), (Seats{{1, 2, 4}})) << "c's batch is whole: it leaves before its window ends";
  for (int who : {0, 1, 3}) EXPECT_TRUE(out.sent[ids[who]].empty()) << who;

  // c waits again from 103, while the list still holds its sent batch between b and d of 100:
  // that entry must not hold d back.
  call(0, 103);
  EXPECT_EQ(service.flushDue(104, 4), 105) << "a, waiting from 101, is next";
  EXPECT_EQ(from(1), (Seats{{1, 4, 1}}));
  EXPECT_EQ(from(3), (Seats{{1, 2, 1}}));
  EXPECT_EQ(from(2).size(), 1u) << "c's new batch has its own window";
  EXPECT_TRUE(out.sent[ids[0]].empty());
  EXPECT_EQ(service.flushDue(107, 4), -1);
  EXPECT_EQ(from(0), (Seats{{2, 4}}));
  EXPECT_EQ(from(2), (Seats{{1, 2, 4}, {1}}));
}

TEST_F(TableTurnsTest, OnlyThePlayersWhoAreHereAreWaitedFor) {
  service.closed(ids[3], 50);  // d's phone is gone; its seat is held for its return
  service.flush();
  out.sent.clear();
  call(0, 100);
  call(1, 101);  // c has heard a and b: everyone who is here
  EXPECT_EQ(service.flushDue(101, 4), 104);
  EXPECT_EQ(from(2), (Seats{{1, 2}}));
  EXPECT_TRUE(out.sent[ids[0]].empty()) << "a heard b only, not c";
  EXPECT_TRUE(out.sent[ids[1]].empty());
  EXPECT_TRUE(out.sent[ids[3]].empty());
}

TEST(RoomServiceTurns, RejoinTokensAreRandomAndFreshAtEveryJoin) {
  Capture out;
  RoomService service(RoomServiceConfig{}, out);
  std::vector<RejoinToken> tokens;
  for (int i = 0; i < 4; ++i) {
    const ConnectionId id = service.open(0);
    // The same nickname and room every time: the token must not follow from them.
    const Bytes m = nettest::clientMessage({Hello{"1.0", "Same"}, CreateRoom{"7", 5, true, true}, LeaveRoom{}});
    service.receive(id, m.data(), m.size(), 0);
    service.flush();
    std::vector<ServerRecord> records;
    ASSERT_EQ(WireCodec::decode(out.sent[id][0].data(), out.sent[id][0].size(), records), DecodeError::None);
    tokens.push_back(std::get<RoomEntered>(records[1]).token);
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_NE(tokens[i], RejoinToken{});
    for (std::size_t k = i + 1; k < tokens.size(); ++k) EXPECT_NE(tokens[i], tokens[k]);
  }
}

}  // namespace
