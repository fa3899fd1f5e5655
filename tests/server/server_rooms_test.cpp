// The room service inside pilorin-server, over real loopback sockets with several phones.
#include <gtest/gtest.h>

#include "live_server.h"
#include "platform/net/wire/wire_codec.h"
#include "raw_socket.h"

namespace {

using namespace platform;
using servertest::CuttableProxy;
using servertest::LiveServer;
using servertest::SocketPhone;
using Lines = std::vector<std::string>;

// Runs phones against a live server and judges the outcome by the text lines that each phone's
// events log collects. A test makes a request on a client, then hands the phones and a condition
// to servertest::frames(), whose result says whether the condition came true; later steps build on
// that wait. Seats, object ids and log lines are compared exactly, so the wording and order of
// events are part of what is tested. Grace and retry periods are passed with server.advance()
// instead of sleeping. RawBinary and RawWebSocket stand in where a test needs bytes that it
// encodes itself.
bool lastIs(SocketPhone& p, const std::string& line) { return !p.events.lines.empty() && p.events.lines.back() == line; }

TEST(ServerRooms, CreateJoinFailLeaveAndPlay) {
  LiveServer server;
  SocketPhone ann("Ann"), bob("Bob"), cem("Cem"), dan("Dan");
  std::vector<SocketPhone*> all{&ann, &bob, &cem, &dan};
  ASSERT_TRUE(servertest::connectAll(server, all));

  // Room for three, so that Ann, Bob and Cem fill it and Dan becomes the one too many.
  ann.client->createRoom("12345", RoomOptions{3, true, true});
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->inRoom(); }));
  bob.client->joinRoom("12345");
  cem.client->joinRoom("12345");
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.client->inRoom() && cem.client->inRoom(); }));
  EXPECT_EQ(ann.client->localSeat(), 1);
  // Bob and Cem join within the same wait, so either may be seated first. Seats 2 and 3 add up to
  // 5 in both orders, and the rest of the test looks the seat up instead of assuming it.
  EXPECT_EQ(bob.client->localSeat() + cem.client->localSeat(), 5);

  dan.client->joinRoom("12345");
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(dan, "joinFailed 3 The room is full"); }));
  dan.client->joinRoom("99999");
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(dan, "joinFailed 2 No room with this name exists"); }));
  // The name is still taken by the full room, so creating it fails with its own event,
  // createFailed, and not with joinFailed.
  dan.client->createRoom("12345", RoomOptions{});
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(dan, "createFailed 1 A room with this name already exists"); }));

  bob.client->setLocalProperty("player", std::string("P2"));
  const int bobSeat = bob.client->localSeat();
  // Waiting on Ann's log, not on Bob's own state, shows that the property travelled through the
  // server to another phone.
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.events.has("prop " + std::to_string(bobSeat) + " player='P2'"); }));

  // The master leaves: the lowest remaining seat takes over; then it hands the role on.
  ann.client->leaveRoom();
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.client->masterSeat() == 2 && cem.client->masterSeat() == 2; }));
  // Names the phones by seat, since the join order is open: if Bob sits on 2 he is second and Cem
  // is third, otherwise the other way round.
  SocketPhone& second = bob.client->localSeat() == 2 ? bob : cem;
  SocketPhone& third = bob.client->localSeat() == 2 ? cem : bob;
  // Has to be called on seat 2's phone, which the wait above has shown to be the master by now.
  ASSERT_TRUE(second.client->setMasterClient(3));
  ASSERT_TRUE(servertest::frames(all, [&] { return third.client->isMasterClient() && second.client->masterSeat() == 3; }));

  // The new master closes the room; nobody else gets in.
  third.client->setRoomFlags(false, true);
  // Checked on the phone that did not make the change, so the closed flag must have come from the
  // server.
  ASSERT_TRUE(servertest::frames(all, [&] { return !second.client->room()->isOpen; }));
  // With Ann gone, two players are left in a room for three. The refusal therefore has to be code
  // 4 for the closed room and not code 3 for a full one.
  dan.client->joinRoom("12345");
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(dan, "joinFailed 4 The room is closed"); }));
}

TEST(ServerRooms, ObjectsCallsAndSceneFollowing) {
  LiveServer server;
  SocketPhone ann("Ann"), bob("Bob"), cem("Cem");
  std::vector<SocketPhone*> all{&ann, &bob, &cem};
  ASSERT_TRUE(servertest::connectAll(server, all));
  // Set before anyone enters the room, so that Ann's loadLevel() below makes the others load the
  // same scene.
  for (SocketPhone* p : all) p->client->setAutomaticallySyncScene(true);
  ann.client->createRoom("777", RoomOptions{});
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->inRoom(); }));
  bob.client->joinRoom("777");
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.client->inRoom(); }));

  ann.client->loadLevel("OnlineBaby");
  // Plays the part of a finished scene load. Bob and Cem make the same call below once their own
  // scene line has arrived.
  ann.client->setMessageQueueRunning(true);
  ann.client->registerSceneObject(1);
  // Ids are the seat times 1000 plus a running number: the first object of seat 1 is 1001, and
  // that of seat 2 is 2001 in the tests below. The scene object registered as 1 does not use up a
  // number.
  EXPECT_EQ(ann.client->instantiate("Player", 0, 0, 0), 1001);
  // A hundred calls over ten frames, each frame's calls in one message.
  for (int frame = 0; frame < 10; ++frame) {
    // The argument numbers the calls from 0 to 99, for example frame 3 and i 4 give 34, so the
    // receiver's log can prove the order.
    for (int i = 0; i < 10; ++i) ann.client->rpc(1001, "CardCounter", {std::int32_t{frame * 10 + i}}, RpcTarget::all());
    ann.client->flush();
  }
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(bob, "scene OnlineBaby"); }));
  EXPECT_EQ(bob.client->findObject(1001), nullptr) << "held while Bob's scene loads";
  bob.client->setMessageQueueRunning(true);
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.events.starting("rpc").size() == 100; }));
  const Lines calls = bob.events.starting("rpc");
  // Call i must be line i, which rules out a lost, doubled or swapped call, both inside one
  // message and across the ten.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(calls[i], "rpc 1001 CardCounter[" + std::to_string(i) + "] from 1");

  // A late joiner gets the object and follows the room's scene; calls to one reach only that one.
  cem.client->joinRoom("777");
  ASSERT_TRUE(servertest::frames(all, [&] { return cem.client->inRoom(); }));
  // The whole log is compared: the object is announced before the scene, and at this point none of
  // the hundred earlier calls has reached Cem.
  EXPECT_EQ(cem.events.lines, (Lines{"connected", "joined", "object+ 1001 Player by 1", "scene OnlineBaby"}));
  cem.client->setMessageQueueRunning(true);
  // The call to Cem alone goes first on purpose. Once Bob has the later call to everyone, a stray
  // copy of the earlier one would already be in his log, so its absence below means something.
  ann.client->rpc(1001, "Message", {std::string("to Cem")}, RpcTarget::player(3));
  ann.client->rpc(1001, "Message", {std::string("to all")}, RpcTarget::all());
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(cem, "rpc 1001 Message['to all'] from 1") && lastIs(bob, "rpc 1001 Message['to all'] from 1"); }));
  EXPECT_TRUE(cem.events.has("rpc 1001 Message['to Cem'] from 1"));
  EXPECT_FALSE(bob.events.has("rpc 1001 Message['to Cem'] from 1"));

  // Leaving takes the leaver's objects along on every phone.
  ann.client->leaveRoom();
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(bob, "master 2") && cem.events.has("playerLeft 1 Ann master"); }));
  EXPECT_EQ(bob.client->findObject(1001), nullptr);
  EXPECT_TRUE(bob.events.has("object- 1001"));
}

// Starts each test with Ann and Bob in room 4242, where Bob on seat 2 owns object 2001 and has a
// property, and with both logs empty. Only Bob goes through the proxy, so cutting it leaves Ann
// connected as the witness of what the server does with his seat.
class ServerRejoin : public ::testing::Test {
 protected:
  ServerRejoin() : proxy(server.port()), ann("Ann"), bob("Bob") {
    ann.client->connect(server.roomsUrl(), "1.0", "Ann");
    bob.client->connect(server.roomsUrl(proxy.port()), "1.0", "Bob");  // Bob's network can drop
    // The checks here are EXPECT because ASSERT returns from the function, which GoogleTest does
    // not support in a constructor.
    EXPECT_TRUE(servertest::frames(all, [&] { return ann.client->isConnected() && bob.client->isConnected(); }));
    ann.client->createRoom("4242", RoomOptions{});
    EXPECT_TRUE(servertest::frames(all, [&] { return ann.client->inRoom(); }));
    bob.client->joinRoom("4242");
    EXPECT_TRUE(servertest::frames(all, [&] { return bob.client->inRoom(); }));
    bob.client->instantiate("Player", 0, 0, 0);
    bob.client->setLocalProperty("player", std::string("P2"));
    // Ann must have seen both the object and the property before the logs are cleared, or they
    // could turn up late in a log that a test compares whole.
    EXPECT_TRUE(servertest::frames(all, [&] { return ann.client->findObject(2001) && ann.events.has("prop 2 player='P2'"); }));
    ann.events.clear();
    bob.events.clear();
  }
  // Returns once both sides know of the loss: Bob has his disconnect event, and the server has
  // marked seat 2 inactive, as Ann sees it. Tests move the clock only after that, so the grace
  // period is already running when they do.
  void dropBob() {
    proxy.cut();
    ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(bob, "disconnected NetworkFailure"); }));
    ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->player(2) && ann.client->player(2)->isInactive; }));
  }
  // The order of these members matters: the proxy is built with the server's port, so the server
  // comes first. Destruction runs backwards, taking the phones down before the proxy and the proxy
  // before the server.
  LiveServer server;
  CuttableProxy proxy;
  SocketPhone ann, bob;
  std::vector<SocketPhone*> all{&ann, &bob};
  // Gives the tests graceMs, so they step to just before or just after the limit without writing
  // the period down themselves.
  const RoomServiceConfig config;
};

TEST_F(ServerRejoin, WithinTheGracePeriodEverythingComesBack) {
  dropBob();
  // One second short of the limit, so the seat is still being held.
  server.advance(config.graceMs - 1000);
  ASSERT_TRUE(bob.client->reconnectAndRejoin());
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.client->inRoom(); }));
  // The log was empty before the drop, so these three lines are everything Bob was told; the
  // return is a plain join to him.
  EXPECT_EQ(bob.events.lines, (Lines{"disconnected NetworkFailure", "connected", "joined"}));
  EXPECT_EQ(bob.client->localSeat(), 2);
  EXPECT_EQ(bob.client->localPlayer()->nickname, "Bob");
  EXPECT_EQ(bob.client->localPlayer()->properties.at("player"), NetValue(std::string("P2")));
  EXPECT_TRUE(bob.client->isMine(2001));
  // Twice the grace period after the return. If the drop still had a removal pending, it would
  // come due here, and the call below gives it time to show in Ann's log.
  server.advance(config.graceMs * 2);
  bob.client->rpc(2001, "CardCounter", {std::int32_t{5}}, RpcTarget::all());
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.events.has("rpc 2001 CardCounter[5] from 2"); }));
  EXPECT_FALSE(ann.events.has("playerLeft 2 Bob"));
  EXPECT_FALSE(ann.client->player(2)->isInactive);
}

TEST_F(ServerRejoin, AfterTheGracePeriodTheSeatIsGone) {
  dropBob();
  server.advance(config.graceMs + 100);
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(ann, "playerLeft 2 Bob"); }));
  EXPECT_TRUE(ann.events.has("object- 2001"));
  // True here only means that the attempt has begun. The refusal comes later as an event, code 5,
  // since the seat went with the grace period.
  ASSERT_TRUE(bob.client->reconnectAndRejoin());
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(bob, "joinFailed 5 The room cannot be rejoined"); }));
  EXPECT_FALSE(bob.client->inRoom());
}

// A raw binary connection: whatever bytes the test wants, and how it ended.
struct RawBinary : TransportSink {
  BeastTransport transport;
  bool opened = false, closed = false;
  TransportClose close;
  // The transport is given a pointer to this very object, so a RawBinary has to stay where it was
  // built for as long as the transport is in use.
  RawBinary() { transport.setSink(this); }
  void transportOpened() override { opened = true; }
  void transportMessage(const std::uint8_t*, std::size_t) override {}
  void transportClosed(const TransportClose& c) override {
    closed = true;
    close = c;
  }
  // Polls up to 5000 times with a pause of a millisecond, so it gives up after five seconds or
  // somewhat more. The condition is asked once more at the end, so success on the last poll still
  // counts.
  bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
      transport.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

// Writes one message header and then the records one after another, so a whole list travels as a
// single message.
std::vector<std::uint8_t> encoded(const std::vector<wire::ClientRecord>& records) {
  std::vector<std::uint8_t> m;
  wire::WireCodec::beginMessage(m);
  for (const auto& r : records) wire::WireCodec::encode(r, m);
  return m;
}

TEST(ServerInput, BadFramesCloseOnlyTheirConnectionWithAReason) {
  LiveServer server;
  SocketPhone ann("Ann"), bob("Bob");
  std::vector<SocketPhone*> all{&ann, &bob};
  ASSERT_TRUE(servertest::connectAll(server, all));
  ann.client->createRoom("5555", RoomOptions{});
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->inRoom(); }));
  bob.client->joinRoom("5555");
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.client->inRoom(); }));
  ann.client->instantiate("Player", 0, 0, 0);
  bob.client->instantiate("Player", 0, 0, 0);

  // Proves that the room survived: a call from Bob must still reach Ann. Her log is not cleared
  // between cases, so each tag has to be new, or an old line would satisfy the wait.
  auto stillPlaying = [&](const std::string& tag) {
    bob.client->rpc(2001, "Message", {tag}, RpcTarget::all());
    EXPECT_TRUE(servertest::frames(all, [&] { return ann.events.has("rpc 2001 Message['" + tag + "'] from 2"); })) << tag;
  };

  struct RawCase {
    const char* what;
    int opcode;
    std::string payload;
    int code;
    std::string reason;
  };
  // A well-formed message, so that the missing hello is the only thing the server can object to.
  const std::vector<std::uint8_t> pingMessage = encoded({wire::Ping{}});
  const std::string ping(pingMessage.begin(), pingMessage.end());
  // Each row gives the frame opcode (1 is text, 2 is binary), the payload and the expected close.
  // The garbage row passes its length because the bytes begin with a zero, and the oversized one
  // exceeds the limit by a single byte. An empty reason means that only the code is compared.
  const std::vector<RawCase> raw = {
      {"text frame", 1, "hello", 1007, "binary messages only"},
      {"garbage", 2, std::string("\x00\x01\x02", 3), 1002, "bad message: bad message header"},
      {"over the size limit", 2, std::string(wire::kMaxClientMessageBytes + 1, 'P'), 1009, ""},
      {"no hello", 2, ping, 1002, "hello expected"},
  };
  for (const auto& c : raw) {
    servertest::RawWebSocket ws;
    ASSERT_TRUE(ws.open(server.port())) << c.what;
    ws.sendFrame(c.opcode, c.payload);
    int code = 0;
    std::string reason;
    ASSERT_TRUE(ws.readClose(code, reason)) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    if (!c.reason.empty()) {
      EXPECT_EQ(reason, c.reason) << c.what;
    }
    stillPlaying(c.what);
  }

  // A flood from inside the room.
  RawBinary flood;
  flood.transport.open(server.roomsUrl());
  ASSERT_TRUE(flood.waitFor([&] { return flood.opened; }));
  flood.transport.send(encoded({wire::Hello{"1.0", "Flood"}, wire::JoinRoom{"5555"}}));
  // Each call is a message of its own and is aimed at Ann's object 1001, so the sender has to be
  // stopped by the rate and not by the form of what it sends.
  for (int i = 0; i < 2000; ++i) flood.transport.send(encoded({wire::Rpc{1001, 0, "CardCounter", {std::int32_t{i}}}}));
  ASSERT_TRUE(flood.waitFor([&] { return flood.closed; }));
  // Remote tells that the server ended the connection, not this side.
  EXPECT_EQ(flood.close.kind, TransportClose::Kind::Remote);
  EXPECT_EQ(flood.close.code, 1008);
  EXPECT_EQ(flood.close.reason, "rate limit exceeded");
  stillPlaying("after the flood");
  EXPECT_TRUE(ann.client->isConnected());
}

// One message of join-and-leave, over and over, from a peer that reads nothing: each join asks
// for the whole snapshot of a room as big as one player can make it.
TEST(ServerInput, AJoinLeaveStormFromAPeerThatDoesNotReadLeavesEveryoneElsePlaying) {
  LiveServer server;
  SocketPhone ann("Ann"), bob("Bob"), cem("Cem");
  std::vector<SocketPhone*> all{&ann, &bob, &cem};
  ASSERT_TRUE(servertest::connectAll(server, all));
  ann.client->createRoom("4242", RoomOptions{});
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->inRoom(); }));
  // Fills the player's properties to the limit, each under its own key (k0, k1 and so on) and with
  // the longest value allowed.
  for (std::size_t i = 0; i < wire::kMaxPropertiesPerPlayer; ++i) {
    std::string key = "k";
    key += std::to_string(i);
    ann.client->setLocalProperty(key, std::string(wire::kMaxPropertyStringBytes, 'v'));
  }
  for (int i = 0; i < wire::kMaxObjectsPerPlayer; ++i) ann.client->instantiate(std::string(wire::kMaxTemplateNameBytes, 't'), 0, 0, 0);
  bob.client->joinRoom("4242");
  // Ann's ids count up from 1001, so seeing 1100 means that her hundredth object has arrived at
  // Bob.
  ASSERT_TRUE(servertest::frames(all, [&] { return bob.client->findObject(1100) != nullptr; })) << "the room is full-sized";

  std::vector<wire::ClientRecord> storm{wire::Hello{"1.0", "Rogue"}};
  // Sixty-five pairs put 130 records between the two hellos, 132 in the message. Every join is
  // followed by its leave, so the rogue ends up outside the room.
  for (int i = 0; i < 65; ++i) {
    storm.push_back(wire::JoinRoom{"4242"});
    storm.push_back(wire::LeaveRoom{});
  }
  storm.push_back(wire::Hello{"1.0", "Rogue"});
  const auto bytes = encoded(storm);
  servertest::RawWebSocket rogue;
  ASSERT_TRUE(rogue.open(server.port()));
  rogue.sendFrame(2, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

  cem.client->joinRoom("4242");
  ASSERT_TRUE(servertest::frames(all, [&] { return cem.client->inRoom(); }));
  // Ann, Bob and Cem make three.
  EXPECT_EQ(cem.client->playerCount(), 3) << "the rogue holds no seat";
  ann.client->rpc(1001, "Message", {std::string("still here")}, RpcTarget::all());
  EXPECT_TRUE(servertest::frames(all, [&] { return cem.events.has("rpc 1001 Message['still here'] from 1"); }));
  // The same port also answers HTTP, so this shows that plain requests are served during the storm
  // too.
  EXPECT_EQ(servertest::statusOf(servertest::httpGet(server.port(), "/version.txt")), 200);
}

TEST(ServerInput, FailedJoinsAreLimitedPerConnection) {
  LiveServer server;
  SocketPhone ann("Ann"), scan("Scan");
  std::vector<SocketPhone*> all{&ann, &scan};
  ASSERT_TRUE(servertest::connectAll(server, all));
  ann.client->createRoom("31337", RoomOptions{});
  ASSERT_TRUE(servertest::frames(all, [&] { return ann.client->inRoom(); }));
  for (int n = 0; n < 5; ++n) {
    scan.client->joinRoom(std::to_string(20000 + n));
    ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(scan, "joinFailed 2 No room with this name exists"); }));
    // The next failure produces the very same line, so without clearing the log the wait would be
    // satisfied by the previous one.
    scan.events.clear();
  }
  // This room exists and has space, yet the join is refused: after five failures the connection
  // itself is held back, whatever name it asks for.
  scan.client->joinRoom("31337");
  ASSERT_TRUE(servertest::frames(all, [&] { return lastIs(scan, "joinFailed 6 Too many failed attempts, try again later"); }));
  // Five seconds on, the same connection may try again and gets in.
  server.advance(5000);
  scan.client->joinRoom("31337");
  ASSERT_TRUE(servertest::frames(all, [&] { return scan.client->inRoom(); }));
}

}  // namespace
