// A send can drop a peer that does not read, and the service hears of the drop from inside that
// send. Whatever the service is doing at that moment (a join snapshot, a broadcast, a flush), it
// must come out with no connection freed under it, no seat held by a connection that is gone, and
// nothing left behind once everyone has left.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>

#include "platform/net/room_core/room_service.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using namespace platform::wire;
using Bytes = std::vector<std::uint8_t>;

// The server's sockets in miniature: a stalled peer reads nothing, and the send that takes its
// backlog past the limit drops it and tells the service at once, as the real socket does.
struct StallingPeers : ServiceOutput {
  RoomService* service = nullptr;
  std::size_t limit = 1024 * 1024;
  std::int64_t now = 0;
  std::set<ConnectionId> stalled, dropped, closedByService;
  std::map<ConnectionId, std::size_t> backlog;
  std::map<ConnectionId, std::vector<ServerRecord>> heard;

  void sendMessage(ConnectionId id, const Bytes& m) override {
    if (dropped.count(id) || closedByService.count(id)) return;
    if (!stalled.count(id)) {
      std::vector<ServerRecord> records;
      EXPECT_EQ(WireCodec::decode(m.data(), m.size(), records), DecodeError::None);
      for (auto& r : records) heard[id].push_back(std::move(r));
      return;
    }
    backlog[id] += m.size();
    if (backlog[id] > limit) {
      dropped.insert(id);
      service->closed(id, now);
    }
  }
  void closeConnection(ConnectionId id, CloseCode, const std::string&) override { closedByService.insert(id); }

  template <class R>
  int count(ConnectionId id) const {
    auto it = heard.find(id);
    if (it == heard.end()) return 0;
    int n = 0;
    for (const auto& r : it->second) n += std::holds_alternative<R>(r) ? 1 : 0;
    return n;
  }
};

class Lifetime : public ::testing::Test {
 protected:
  void start(RoomServiceConfig config) {
    service = std::make_unique<RoomService>(config, out);
    out.service = service.get();
  }
  ConnectionId connect() { return service->open(out.now); }
  void send(ConnectionId id, const std::vector<ClientRecord>& records) {
    const Bytes m = nettest::clientMessage(records);
    service->receive(id, m.data(), m.size(), out.now);
  }
  // A master whose room is as big as the protocol lets one player make it: every property at
  // its longest value and every object with the longest template name.
  ConnectionId fullRoom(const std::string& name) {
    const ConnectionId master = connect();
    send(master, {Hello{"1.0", "Ann"}, CreateRoom{name, 5, true, true}});
    std::vector<ClientRecord> props;
    for (std::size_t i = 0; i < kMaxPropertiesPerPlayer; ++i) {
      std::string key = "key";
      key += std::to_string(i);
      props.push_back(SetProperty{key, std::string(kMaxPropertyStringBytes, 'v')});
    }
    send(master, props);
    std::vector<ClientRecord> objects;
    for (int i = 1; i <= kMaxObjectsPerPlayer; ++i) {
      objects.push_back(Instantiate{1000 + i, std::string(kMaxTemplateNameBytes, 't'), 0, 0, 0});
    }
    send(master, objects);
    service->flush();
    return master;
  }
  // One message: a hello, then join-and-leave `times` times, then (optionally) a second hello.
  static std::vector<ClientRecord> joinLeaveStorm(const std::string& room, int times, bool secondHello) {
    std::vector<ClientRecord> records{Hello{"1.0", "Rogue"}};
    for (int i = 0; i < times; ++i) {
      records.push_back(JoinRoom{room});
      records.push_back(LeaveRoom{});
    }
    if (secondHello) records.push_back(Hello{"1.0", "Rogue"});
    return records;
  }

  StallingPeers out;
  std::unique_ptr<RoomService> service;
};

TEST_F(Lifetime, AJoinLeaveStormFromAStalledPeerLeavesNoGhostAndNothingFreedInUse) {
  constexpr std::size_t kNoBudget = std::numeric_limits<std::size_t>::max();
  struct Case {
    const char* what;
    std::size_t dropAfterBytes;
    std::size_t snapshotBudget;
    bool secondHello;
    bool expectDrop;  // the storm must really reach the drop for the case to mean anything
  };
  const std::vector<Case> cases = {
      {"socket limit, no budget, second hello", 1024 * 1024, kNoBudget, true, true},
      {"socket limit, no budget, no second hello", 1024 * 1024, kNoBudget, false, true},
      {"dropped inside the first snapshot", 2 * 1024, kNoBudget, true, true},
      {"dropped inside a later snapshot", 300 * 1024, kNoBudget, false, true},
      {"socket limit, default budget", 1024 * 1024, RoomServiceConfig{}.snapshotBudgetBytes, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    out = StallingPeers{};
    RoomServiceConfig config;
    config.snapshotBudgetBytes = c.snapshotBudget;
    start(config);
    out.limit = c.dropAfterBytes;
    const ConnectionId master = fullRoom("12345");
    const ConnectionId rogue = connect();
    out.stalled.insert(rogue);
    send(rogue, joinLeaveStorm("12345", 65, c.secondHello));
    service->flush();

    EXPECT_EQ(out.dropped.count(rogue) == 1, c.expectDrop);
    if (c.secondHello || c.expectDrop) {
      EXPECT_EQ(service->connectionCount(), 1u) << "the rogue is gone";
    }
    // A dropped player's seat waits for a rejoin and then goes; a seat bound to a connection
    // that no longer exists would never go.
    for (std::int64_t t = 0; t <= RoomServiceConfig{}.graceMs; t += 1000) {
      out.now += 1000;
      send(master, {Ping{}});
      if (!c.secondHello && !c.expectDrop) send(rogue, {Ping{}});
      service->tick(out.now);
    }
    EXPECT_EQ(service->memberCount(), 1u) << "no seat kept by a connection that is gone";
    EXPECT_EQ(service->roomCount(), 1u);

    // The master plays on and, leaving, leaves nothing behind.
    send(master, {Ping{}});
    service->flush();
    EXPECT_GE(out.count<Pong>(master), 1);
    send(master, {LeaveRoom{}});
    service->tick(out.now);
    EXPECT_EQ(service->roomCount(), 0u);
    EXPECT_EQ(service->memberCount(), 0u);
  }
}

TEST_F(Lifetime, OneMessageQueuesAtMostAboutOneSnapshotBudgetToItsSender) {
  start(RoomServiceConfig{});
  fullRoom("12345");
  const ConnectionId rogue = connect();
  send(rogue, joinLeaveStorm("12345", 65, false));
  service->flush();
  std::size_t entered = out.count<RoomEntered>(rogue);
  EXPECT_GE(entered, 1u) << "the first join of a message is always answered";
  EXPECT_LT(entered, 65u);
  EXPECT_EQ(out.count<JoinFailed>(rogue), static_cast<int>(65 - entered));
  // The budget is per message: the next message's join is served again.
  send(rogue, {JoinRoom{"12345"}});
  service->flush();
  EXPECT_EQ(out.count<RoomEntered>(rogue), static_cast<int>(entered + 1));
  EXPECT_EQ(service->memberCount(), 2u);
}

TEST_F(Lifetime, APlayerThatStopsReadingIsDroppedByAFlushAndItsSeatGoesAway) {
  RoomServiceConfig config;
  start(config);
  out.limit = 64 * 1024;
  const ConnectionId ann = connect(), bob = connect(), cat = connect();
  send(ann, {Hello{"1.0", "Ann"}, CreateRoom{"12345", 5, true, true}, Instantiate{1001, "Player", 0, 0, 0}});
  send(bob, {Hello{"1.0", "Bob"}, JoinRoom{"12345"}});
  send(cat, {Hello{"1.0", "Cat"}, JoinRoom{"12345"}});
  service->flush();
  out.stalled.insert(cat);

  // Ann and Bob call every frame; Cat reads nothing. Flushes run with a short window, as the server's do.
  for (int frame = 0; frame < 2000 && !out.dropped.count(cat); ++frame) {
    out.now += 16;
    send(ann, {Rpc{1001, 0, "CardCounter", {std::int32_t{frame}, std::string(200, 'x')}}});
    send(bob, {Rpc{5, 0, "UpdateCardOnTable", {}}});
    service->flushDue(out.now, 2);
    service->flushDue(out.now + 2, 2);
  }
  ASSERT_TRUE(out.dropped.count(cat)) << "the stalled player was dropped";
  EXPECT_EQ(service->connectionCount(), 2u);
  EXPECT_EQ(out.count<PlayerActivity>(ann), 1) << "Ann heard that Cat went away";
  EXPECT_EQ(out.count<PlayerActivity>(bob), 1);

  // Cat's seat waits for a rejoin, then goes; the others still play.
  for (std::int64_t t = 0; t <= config.graceMs; t += 1000) {
    out.now += 1000;
    send(ann, {Ping{}});
    send(bob, {Ping{}});
    service->tick(out.now);
  }
  service->flush();
  EXPECT_EQ(out.count<PlayerLeft>(ann), 1);
  EXPECT_EQ(service->memberCount(), 2u);
  const int before = out.count<RpcCall>(ann);
  send(bob, {Rpc{5, 0, "UpdateCardOnTable", {}}});
  service->flush();
  EXPECT_EQ(out.count<RpcCall>(ann), before + 1);
}

TEST_F(Lifetime, ADropFromInsideABroadcastLeavesTheSeatsAfterItTheSameRecord) {
  // Bob, who reads nothing, is dropped by the send that his full pending message forces in the
  // middle of a broadcast of Ann's; the news of it is itself broadcast from inside that send.
  // Cem, after Bob in seat order, must still get Ann's call, once, and the news once.
  RoomServiceConfig config;
  config.messageBurst = config.recordBurst = config.byteBurst = 1e9;
  start(config);
  out.limit = 0;
  const ConnectionId ann = connect(), bob = connect(), cem = connect();
  send(ann, {Hello{"1.0", "Ann"}, CreateRoom{"12345", 5, true, true}});
  send(bob, {Hello{"1.0", "Bob"}, JoinRoom{"12345"}});
  send(cem, {Hello{"1.0", "Cem"}, JoinRoom{"12345"}});
  service->flush();
  out.stalled.insert(bob);
  int sent = 0;
  // Unflushed, Bob's pending message grows until a call no longer fits it.
  while (!out.dropped.count(bob) && sent < 2000) {
    std::vector<ClientRecord> calls;
    for (int i = 0; i < 50; ++i) calls.push_back(Rpc{1, 0, "Message", {std::string(kMaxStringArgBytes, 'm'), std::int32_t{sent++}}});
    send(ann, calls);
  }
  ASSERT_TRUE(out.dropped.count(bob));
  service->flush();
  EXPECT_EQ(out.count<RpcCall>(cem), sent);
  EXPECT_EQ(out.count<PlayerActivity>(cem), 1);
  std::vector<std::int32_t> order;
  for (const auto& r : out.heard[cem]) {
    if (const auto* call = std::get_if<RpcCall>(&r)) order.push_back(std::get<std::int32_t>(call->args[1]));
  }
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<std::int32_t>(i));
}

}  // namespace
