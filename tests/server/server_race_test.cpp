// pilorin-server's room workers under a crowd: many phones on several threads create and join
// the same room numbers at the same moment. Built under ThreadSanitizer as well (make tsan).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "live_server.h"
#include "platform/net/wire/join_failure.h"
#include "platform/net/wire/wire_codec.h"
#include "raw_socket.h"
#include "redis_server_process.h"

namespace {

using namespace platform;
using namespace platform::wire;

std::string message(const std::vector<ClientRecord>& records) {
  std::vector<std::uint8_t> m;
  WireCodec::beginMessage(m);
  for (const auto& r : records) WireCodec::encode(r, m);
  return std::string(m.begin(), m.end());
}

// A phone speaking raw records over a hand-made WebSocket; it keeps all it heard.
struct RawPhone {
  servertest::RawWebSocket ws;
  std::vector<ServerRecord> heard;
  std::string number;
  int seat = 0;
  bool created = false;

  void send(const std::vector<ClientRecord>& records) { ws.sendFrame(2, message(records)); }
  // Reads until `done` holds for a record heard (also one heard before), or the time is up.
  bool until(const std::function<bool(const ServerRecord&)>& done, int timeoutMs = 10000) {
    std::size_t seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      for (; seen < heard.size(); ++seen) {
        if (done(heard[seen])) return true;
      }
      const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      int opcode = 0;
      std::string payload;
      if (!ws.readFrame(opcode, payload, left)) return false;
      if (opcode != 2) continue;
      std::vector<ServerRecord> records;
      EXPECT_EQ(WireCodec::decode(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), records), DecodeError::None);
      for (auto& r : records) heard.push_back(std::move(r));
    }
  }
  template <class R>
  int count() const {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [](const ServerRecord& r) { return std::holds_alternative<R>(r); }));
  }
};

template <class R>
bool is(const ServerRecord& r) { return std::holds_alternative<R>(r); }

TEST(RoomThreads, ACrowdRacingForTheSameNumbersGetsOneRoomEachAndNoSeatTwice) {
  server::ServerOptions options;
  options.threads = 4;
  // The whole crowd comes from one address: its shared budgets (taken by all four workers at
  // once) must not be what turns phones away here.
  options.rooms.failedJoinBurstPerAddress = 1000;
  servertest::LiveServer server(options);
  constexpr int kThreads = 6, kPerThread = 5, kNumbers = 4;
  std::vector<std::vector<RawPhone>> phones(kThreads);
  for (auto& group : phones) group.resize(kPerThread);
  std::latch ready(kThreads), joined(kThreads), called(kThreads);
  std::mutex mutex;
  std::map<std::string, std::vector<RawPhone*>> rooms;  // who got in, by number

  auto crowd = [&](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      RawPhone& p = phones[t][i];
      p.number = std::to_string(70000 + (t * kPerThread + i) % kNumbers);
      ASSERT_TRUE(p.ws.open(server.port()));
    }
    ready.arrive_and_wait();
    // Everyone at once: create the number, or join it when it is taken.
    for (auto& p : phones[t]) p.send({Hello{"1.0", "P"}, CreateRoom{p.number, 5, true, true}});
    for (auto& p : phones[t]) {
      ASSERT_TRUE(p.until([](const ServerRecord& r) { return is<RoomReady>(r) || is<JoinFailed>(r); }));
      if (p.count<JoinFailed>() == 1) {
        p.send({JoinRoom{p.number}});
        ASSERT_TRUE(p.until([](const ServerRecord& r) { return is<RoomReady>(r) || (is<JoinFailed>(r) && std::get<JoinFailed>(r).op == JoinOp::Join); }));
      }
      for (const auto& r : p.heard) {
        if (const auto* e = std::get_if<RoomEntered>(&r)) {
          p.seat = e->yourSeat;
          p.created = e->created;
        }
      }
      if (p.seat != 0) {
        std::lock_guard<std::mutex> lock(mutex);
        rooms[p.number].push_back(&p);
      }
    }
    joined.arrive_and_wait();
    // Everyone in a room calls everyone else, on a scene object.
    for (auto& p : phones[t]) {
      if (p.seat) p.send({Rpc{1, 0, "Hi", {std::int32_t{p.seat}}}});
    }
    for (auto& p : phones[t]) {
      if (!p.seat) continue;
      const int others = static_cast<int>(rooms[p.number].size()) - 1;
      int calls = 0;
      EXPECT_TRUE(p.until([&](const ServerRecord& r) { return is<RpcCall>(r) && ++calls == others; }) || others == 0)
          << "room " << p.number << " seat " << p.seat << " heard " << calls << " of " << others;
    }
    called.arrive_and_wait();
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(crowd, t);
  for (auto& th : threads) th.join();

  ASSERT_EQ(rooms.size(), static_cast<std::size_t>(kNumbers));
  for (auto& [number, members] : rooms) {
    const int creators = static_cast<int>(std::count_if(members.begin(), members.end(), [](RawPhone* p) { return p->created; }));
    EXPECT_EQ(creators, 1) << number;
    EXPECT_EQ(members.size(), 5u) << number << ": more than five wanted in, five got in";
    std::set<int> seats;
    for (RawPhone* p : members) seats.insert(p->seat);
    EXPECT_EQ(seats, (std::set<int>{1, 2, 3, 4, 5})) << number;
  }
  // Everyone else was told the room is full.
  int refused = 0;
  for (auto& group : phones) {
    for (auto& p : group) {
      if (p.seat) continue;
      ++refused;
      EXPECT_TRUE(std::any_of(p.heard.begin(), p.heard.end(), [](const ServerRecord& r) {
        return is<JoinFailed>(r) && std::get<JoinFailed>(r).code == static_cast<std::uint8_t>(JoinFailure::RoomFull);
      }));
    }
  }
  EXPECT_EQ(refused, kThreads * kPerThread - 5 * kNumbers);

  // The masters leave at once; in every room seat 2 takes over and all the others hear it.
  for (auto& [number, members] : rooms) {
    for (RawPhone* p : members) {
      if (p->seat == 1) p->send({LeaveRoom{}});
    }
  }
  for (auto& [number, members] : rooms) {
    for (RawPhone* p : members) {
      if (p->seat == 1) continue;
      EXPECT_TRUE(p->until([](const ServerRecord& r) { return is<PlayerLeft>(r) && std::get<PlayerLeft>(r) == PlayerLeft{1, 2}; }))
          << number << " seat " << p->seat;
    }
  }
}

// The same workers with their rooms claimed in a real Redis: the directory answers on its own
// thread while every worker asks at once, and each answer finds its way back to the worker that
// asked, in order with what its phone sent after.
TEST(RoomThreads, EveryWorkerAsksTheRedisDirectoryAtOnce) {
  redistest::RedisServerProcess redis;
  server::ServerOptions options;
  options.threads = 4;
  options.redisHost = "127.0.0.1";
  options.redisPort = redis.port();
  options.nodeUrl = "ws://127.0.0.1:9/rooms";
  options.leaseMs = 300;
  // One address for the whole crowd: its budgets, here and in Redis, are not what this is about.
  options.rooms.failedJoinBurstPerAddress = 1000;
  options.rooms.roomCreateBurstPerAddress = 1000;
  options.rooms.maxRoomsPerAddress = 1000;
  servertest::LiveServer server(options);

  // A Redis new to the directory gives out numbers once every node could have put its rooms back.
  RawPhone probe;
  ASSERT_TRUE(probe.ws.open(server.port()));
  probe.send({Hello{"1.0", "Probe"}});
  bool granted = false;
  for (int attempt = 0; attempt < 100 && !granted; ++attempt) {
    const std::size_t before = probe.heard.size();
    probe.send({CreateRoom{"80000", 5, true, true}, LeaveRoom{}});
    ASSERT_TRUE(probe.until([&, n = 0](const ServerRecord& r) mutable { return is<LeftRoom>(r) && ++n == attempt + 1; }));
    for (std::size_t i = before; i < probe.heard.size(); ++i) granted |= is<RoomEntered>(probe.heard[i]);
    if (!granted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(granted);

  constexpr int kThreads = 6, kPerThread = 4;
  std::vector<std::vector<RawPhone>> phones(kThreads);
  for (auto& group : phones) group.resize(kPerThread);
  std::latch ready(kThreads);
  auto crowd = [&](int t) {
    for (int i = 0; i < kPerThread; ++i) {
      RawPhone& p = phones[t][i];
      p.number = std::to_string(81000 + t * kPerThread + i);
      ASSERT_TRUE(p.ws.open(server.port()));
    }
    ready.arrive_and_wait();
    // A join of a number nobody holds, a create, a call, a leave that ends the room and gives
    // the number back, and the same number again: each waits for the answer before it.
    for (auto& p : phones[t]) {
      p.send({Hello{"1.0", "P"}, JoinRoom{"9" + p.number}, CreateRoom{p.number, 5, true, true}, Rpc{1, 0, "Hi", {}},
              LeaveRoom{}, CreateRoom{p.number, 5, true, true}, Ping{}});
    }
    for (auto& p : phones[t]) {
      ASSERT_TRUE(p.until([](const ServerRecord& r) { return is<Pong>(r); })) << p.number;
      std::vector<std::size_t> kinds;
      for (const auto& r : p.heard) {
        if (!is<PlayerPresent>(r)) kinds.push_back(r.index());
      }
      const auto kind = [](ServerRecord r) { return r.index(); };
      const std::vector<std::size_t> wanted = {kind(Welcome{}), kind(JoinFailed{}),  kind(RoomEntered{}), kind(RoomReady{}),
                                               kind(LeftRoom{}), kind(RoomEntered{}), kind(RoomReady{}),   kind(Pong{})};
      EXPECT_EQ(kinds, wanted) << p.number;
      EXPECT_EQ(p.count<JoinFailed>(), 1);
      for (const auto& r : p.heard) {
        if (const auto* f = std::get_if<JoinFailed>(&r)) {
          EXPECT_EQ(f->code, static_cast<std::uint8_t>(JoinFailure::NoSuchRoom));
        } else if (const auto* e = std::get_if<RoomEntered>(&r)) {
          EXPECT_TRUE(e->created);
        }
      }
      p.send({LeaveRoom{}});
      ASSERT_TRUE(p.until([n = 0](const ServerRecord& r) mutable { return is<LeftRoom>(r) && ++n == 2; }));
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(crowd, t);
  for (auto& th : threads) th.join();
}

}  // namespace

namespace {

TEST(RoomThreads, TheStatusLineStillAnswersOnceTheWorkersHaveStopped) {
  server::ServerOptions options;
  options.host = "127.0.0.1";
  options.port = 0;
  options.threads = 3;
  options.logToStderr = false;
  server::PilorinServer pilorin(options);
  pilorin.start();
  std::thread loop([&] { pilorin.run(); });
  EXPECT_NE(pilorin.statusLine().find("room connections 0, rooms 0"), std::string::npos);
  pilorin.stop();
  loop.join();
  // The workers' loops are over: asking them must not wait for an answer that never comes.
  EXPECT_NE(pilorin.statusLine().find("rooms 0"), std::string::npos);
}

}  // namespace
