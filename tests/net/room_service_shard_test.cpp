// Rooms split over several room services, as the server's worker threads hold them: a
// connection that asks for another service's room moves there with what it still had to say,
// and with its limits. Here the services run in one thread and moves happen at once, so each
// test reads as one conversation.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "phones.h"
#include "platform/net/room_core/room_service.h"
#include "platform/net/wire/wire_codec.h"
#include "raw_peer.h"

namespace {

using namespace platform;
using namespace platform::wire;
using Bytes = std::vector<std::uint8_t>;

// A room named "...N" lives on service N % count.
int ownerByLastDigit(const std::string& key, int count) {
  const char last = key.empty() ? '0' : key.back();
  return (last >= '0' && last <= '9' ? last - '0' : 0) % count;
}

// Several services and the clients on them; a client keeps its number wherever it moves.
class Shards : public ::testing::Test {
 protected:
  struct Output : ServiceOutput {
    Shards* shards = nullptr;
    int index = 0;
    void sendMessage(ConnectionId id, const Bytes& m) override {
      const int client = shards->clientAt(index, id);
      std::vector<ServerRecord> records;
      ASSERT_EQ(WireCodec::decode(m.data(), m.size(), records), DecodeError::None);
      for (auto& r : records) shards->heard[client].push_back(std::move(r));
    }
    void closeConnection(ConnectionId id, CloseCode, const std::string& reason) override {
      shards->closeReason[shards->clientAt(index, id)] = reason;
    }
  };
  struct Where {
    int shard = 0;
    ConnectionId id = 0;
  };

  void start(int count, RoomServiceConfig config = {}) {
    // One set of per-address budgets for all, as the server's workers share theirs.
    const auto addresses = std::make_shared<AddressLimits>(config);
    for (int i = 0; i < count; ++i) {
      auto out = std::make_unique<Output>();
      out->shards = this;
      out->index = i;
      services.push_back(std::make_unique<RoomService>(config, *out));
      services.back()->setShard(i, count, [count](const std::string& key) { return ownerByLastDigit(key, count); }, addresses);
      outputs.push_back(std::move(out));
    }
  }
  int clientAt(int shard, ConnectionId id) const {
    for (const auto& [client, w] : where) {
      if (w.shard == shard && w.id == id) return client;
    }
    ADD_FAILURE() << "no client on " << shard << "/" << id;
    return -1;
  }
  // A client connecting to a service; 0 when its address holds its share of connections.
  int open(int shard, const std::string& address = {}) {
    const ConnectionId id = services[static_cast<std::size_t>(shard)]->open(now, address);
    if (id == 0) return 0;
    const int client = ++clients;
    where[client] = {shard, id};
    return client;
  }
  void send(int client, const std::vector<ClientRecord>& records) {
    const Bytes m = nettest::clientMessage(records);
    const Where w = where[client];
    services[static_cast<std::size_t>(w.shard)]->receive(w.id, m.data(), m.size(), now);
    settleMoves();
    flush();
  }
  void lose(int client) {
    const Where w = where[client];
    services[static_cast<std::size_t>(w.shard)]->closed(w.id, now);
    where.erase(client);
    flush();
  }
  // Hands every moving connection to its new service, as the workers' mailboxes do.
  void settleMoves() {
    for (bool moved = true; moved;) {
      moved = false;
      for (std::size_t from = 0; from < services.size(); ++from) {
        for (auto& t : services[from]->takeTransfers()) {
          moved = true;
          const int client = clientAt(static_cast<int>(from), t.id);
          const int to = t.shard;
          RoomService& target = *services[static_cast<std::size_t>(to)];
          where[client] = {to, target.accept(std::move(t), now)};
          ++moves[client];
          target.resume(where[client].id, now);
        }
      }
    }
  }
  void flush() {
    for (auto& s : services) s->flush();
  }
  template <class R>
  std::vector<R> all(int client) {
    std::vector<R> out;
    for (const auto& r : heard[client]) {
      if (const R* x = std::get_if<R>(&r)) out.push_back(*x);
    }
    return out;
  }
  template <class R>
  R last(int client) {
    auto v = all<R>(client);
    EXPECT_FALSE(v.empty());
    return v.empty() ? R{} : v.back();
  }
  std::size_t roomsOn(int shard) { return services[static_cast<std::size_t>(shard)]->roomCount(); }

  std::int64_t now = 1000;
  std::vector<std::unique_ptr<Output>> outputs;
  std::vector<std::unique_ptr<RoomService>> services;
  std::map<int, Where> where;
  std::map<int, std::vector<ServerRecord>> heard;
  std::map<int, std::string> closeReason;
  std::map<int, int> moves;
  int clients = 0;
};

TEST_F(Shards, PlayersFromEveryServiceMeetInTheRoomsService) {
  start(3);
  const int ann = open(0), bob = open(1), cem = open(2), dan = open(0);
  send(ann, {Hello{"1.0", "Ann"}, CreateRoom{"41", 5, true, true}});
  EXPECT_EQ(where[ann].shard, 1);
  EXPECT_EQ(roomsOn(1), 1u);
  EXPECT_TRUE(last<RoomEntered>(ann).created);
  EXPECT_EQ(all<Welcome>(ann).size(), 1u) << "the welcome from the first service came first";

  send(bob, {Hello{"1.0", "Bob"}, JoinRoom{"41"}});
  send(cem, {Hello{"1.0", "Cem"}, JoinRoom{"41"}});
  EXPECT_EQ(moves[bob], 0) << "already on the room's service";
  EXPECT_EQ(moves[cem], 1);
  EXPECT_EQ(last<RoomEntered>(cem).yourSeat, 3);
  EXPECT_EQ(all<PlayerPresent>(cem).size(), 3u);
  EXPECT_EQ(all<PlayerEntered>(ann).size(), 2u);

  // The same name on the other services is free to nobody: a create is refused by the owner.
  send(dan, {Hello{"1.0", "Dan"}, CreateRoom{"41", 5, true, true}});
  EXPECT_EQ(last<JoinFailed>(dan).code, static_cast<std::uint8_t>(JoinFailure::NameTaken));
  EXPECT_EQ(roomsOn(0) + roomsOn(1) + roomsOn(2), 1u);

  // The master leaves; the next seat takes over and everyone hears it.
  send(ann, {LeaveRoom{}});
  EXPECT_EQ(last<PlayerLeft>(bob), (PlayerLeft{1, 2}));
  EXPECT_EQ(last<PlayerLeft>(cem), (PlayerLeft{1, 2}));
  // Ann, back in the lobby of the room's service, goes on to a room of another one.
  send(ann, {CreateRoom{"40", 5, true, true}});
  EXPECT_EQ(where[ann].shard, 0);
  EXPECT_EQ(last<RoomEntered>(ann).roomName, "40");
}

TEST_F(Shards, TheRestOfAMessageIsHandledWhereItMovedInOrder) {
  start(3);
  const int ann = open(0), bob = open(0);
  send(ann, {Hello{"1.0", "Ann"}, CreateRoom{"7", 5, true, true}});  // service 1
  // One message: join Ann's room, create an object, call on it, leave, then a room of a third
  // service and a call there.
  send(bob, {Hello{"1.0", "Bob"}, JoinRoom{"7"}, Instantiate{2001, "Player", 1, 2, 0},
             Rpc{2001, 0, "CardCounter", {std::int32_t{5}}}, LeaveRoom{}, CreateRoom{"8", 5, true, true},
             Ping{}});
  EXPECT_EQ(moves[bob], 2);
  EXPECT_EQ(where[bob].shard, 2);
  EXPECT_EQ(all<ObjectCreated>(ann).size(), 1u);
  ASSERT_EQ(all<RpcCall>(ann).size(), 1u);
  EXPECT_EQ(all<RpcCall>(ann)[0].senderSeat, 2);
  EXPECT_EQ(last<PlayerLeft>(ann).seat, 2);
  // Bob's replies, in the order of his records.
  std::vector<std::size_t> kinds;
  for (const auto& r : heard[bob]) kinds.push_back(r.index());
  const auto kindOf = [](ServerRecord r) { return r.index(); };
  std::vector<std::size_t> wanted{kindOf(Welcome{}), kindOf(RoomEntered{}), kindOf(PlayerPresent{}), kindOf(PlayerPresent{}),
                                  kindOf(RoomReady{}), kindOf(LeftRoom{}), kindOf(RoomEntered{}), kindOf(PlayerPresent{}),
                                  kindOf(RoomReady{}), kindOf(Pong{})};
  EXPECT_EQ(kinds, wanted);
}

TEST_F(Shards, ARejoinFromAnotherServiceGetsTheSeatBack) {
  start(4);
  const int ann = open(0), bob = open(1);
  send(ann, {Hello{"1.0", "Ann"}, CreateRoom{"13", 5, true, true}});  // service 3
  send(bob, {Hello{"1.0", "Bob"}, JoinRoom{"13"}});
  const RejoinToken token = last<RoomEntered>(bob).token;
  lose(bob);
  EXPECT_EQ(last<PlayerActivity>(ann), (PlayerActivity{2, false}));

  const int back = open(2);
  send(back, {Hello{"1.0", "Bob"}, RejoinRoom{"13", token}});
  EXPECT_EQ(where[back].shard, 3);
  EXPECT_TRUE(last<RoomEntered>(back).rejoined);
  EXPECT_EQ(last<RoomEntered>(back).yourSeat, 2);
  EXPECT_EQ(last<PlayerActivity>(ann), (PlayerActivity{2, true}));

  // Ann goes away too; with Bob the only one here, the master role is his.
  lose(ann);
  EXPECT_EQ(last<MasterChanged>(back).seat, 2);
}

TEST_F(Shards, LimitsGoAlongWithAMove) {
  RoomServiceConfig config;
  config.messageBurst = 7;  // the hello, five failed joins and one more join
  config.messagesPerSecond = 0.001;
  start(5, config);
  const int scan = open(0);
  // Five failed joins, each on another service, use up the budget wherever it goes next.
  send(scan, {Hello{"1.0", "Scan"}});
  for (int n = 0; n < 5; ++n) {
    send(scan, {JoinRoom{"2000" + std::to_string(n)}});
    EXPECT_EQ(where[scan].shard, n);
    EXPECT_EQ(last<JoinFailed>(scan).code, static_cast<std::uint8_t>(JoinFailure::NoSuchRoom)) << n;
  }
  const int host = open(3);
  send(host, {Hello{"1.0", "Host"}, CreateRoom{"33", 5, true, true}});
  EXPECT_EQ(closeReason.count(scan), 0u);
  // The sixth join is refused; the message after it is one too many.
  send(scan, {JoinRoom{"33"}});
  EXPECT_EQ(last<JoinFailed>(scan).code, static_cast<std::uint8_t>(JoinFailure::TooManyAttempts));
  send(scan, {Ping{}});
  EXPECT_EQ(closeReason[scan], "rate limit exceeded");
}

TEST_F(Shards, PerAddressBudgetsHoldOverAllTheServices) {
  RoomServiceConfig config;
  config.maxConnectionsPerAddress = 2;
  config.failedJoinBurstPerAddress = 3;
  config.failedJoinsPerSecondPerAddress = 0.001;
  start(3, config);
  const std::string home = "10.0.0.7";
  const int a = open(0, home), b = open(1, home);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(open(2, home), 0) << "a third connection on a third service is one too many";
  EXPECT_NE(open(2, "10.0.0.8"), 0);

  // Failed joins from two connections on different services draw on one budget.
  send(a, {Hello{"1.0", "A"}, JoinRoom{"50"}});
  send(b, {Hello{"1.0", "B"}, JoinRoom{"51"}});
  send(a, {JoinRoom{"52"}});
  for (int c : {a, b}) EXPECT_EQ(last<JoinFailed>(c).code, static_cast<std::uint8_t>(JoinFailure::NoSuchRoom));
  send(b, {JoinRoom{"50"}});
  EXPECT_EQ(last<JoinFailed>(b).code, static_cast<std::uint8_t>(JoinFailure::TooManyAttempts))
      << "each connection has budget left; the address has none";

  // A connection that moved and then closed gives its place back where it was counted.
  EXPECT_EQ(where[a].shard, 2);
  lose(a);
  EXPECT_NE(open(0, home), 0);
  EXPECT_EQ(open(1, home), 0);
}

TEST_F(Shards, ConnectionIdsNeverRepeatOverTheServices) {
  start(3);
  std::map<ConnectionId, int> seen;
  for (int i = 0; i < 30; ++i) {
    const int c = open(i % 3);
    EXPECT_EQ(seen.count(where[c].id), 0u);
    seen[where[c].id] = c;
  }
  const int mover = open(0);
  send(mover, {Hello{"1.0", "M"}, CreateRoom{"2", 5, true, true}});
  EXPECT_EQ(seen.count(where[mover].id), 0u) << "a moved connection gets a fresh id too";
}

}  // namespace
