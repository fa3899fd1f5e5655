// pilorin-server as a node that shares its rooms with other nodes through a real redis-server:
// rooms claimed there, the status line, and a stop signal that lets the matches finish.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/wire/join_failure.h"
#include "platform/net/wire/wire_codec.h"
#include "raw_socket.h"
#include "redis_server_process.h"
#include "server_child.h"

namespace {

using namespace platform;
using namespace platform::wire;
using servertest::ServerChild;

// A phone speaking records over a hand-made WebSocket.
struct Phone {
  servertest::RawWebSocket ws;
  std::vector<ServerRecord> heard;

  void send(const std::vector<ClientRecord>& records) {
    std::vector<std::uint8_t> m;
    WireCodec::beginMessage(m);
    for (const auto& r : records) WireCodec::encode(r, m);
    ws.sendFrame(2, std::string(m.begin(), m.end()));
  }
  // The first record from now on that `wanted` picks, or nothing once the wait is over.
  std::optional<ServerRecord> until(const std::function<bool(const ServerRecord&)>& wanted, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t seen = heard.size();
    while (true) {
      for (; seen < heard.size(); ++seen) {
        if (wanted(heard[seen])) return heard[seen];
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      int opcode = 0;
      std::string payload;
      if (left <= 0 || !ws.readFrame(opcode, payload, static_cast<int>(left))) return std::nullopt;
      if (opcode != 2) continue;
      std::vector<ServerRecord> records;
      if (WireCodec::decode(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size(), records) != DecodeError::None) {
        ADD_FAILURE() << "a message no phone reads";
        return std::nullopt;
      }
      for (auto& r : records) heard.push_back(std::move(r));
    }
  }
  template <class R>
  std::optional<R> next(int timeoutMs = 5000) {
    const auto r = until([](const ServerRecord& r) { return std::holds_alternative<R>(r); }, timeoutMs);
    return r ? std::optional<R>(std::get<R>(*r)) : std::nullopt;
  }
};

// A short lease: a directory on a Redis that came up empty hands out numbers only after about
// a lease, so that every node has put its rooms back first.
std::vector<std::string> nodeArgs(int redisPort, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--port", "0", "--redis", "127.0.0.1:" + std::to_string(redisPort), "--node-url",
                                   "ws://127.0.0.1:9/rooms", "--threads", "2", "--lease-ms", "300"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A phone that created room `name` on the node, asking again while the directory is in its
// first grace.
bool host(Phone& phone, int port, const std::string& name) {
  if (!phone.ws.open(port)) return false;
  phone.send({Hello{"1.0", "Ann"}});
  for (int attempt = 0; attempt < 50; ++attempt) {
    phone.send({CreateRoom{name, 5, true, true}});
    const auto answer = phone.until([](const ServerRecord& r) {
      return std::holds_alternative<RoomEntered>(r) || std::holds_alternative<JoinFailed>(r);
    });
    if (!answer) return false;
    if (const auto* entered = std::get_if<RoomEntered>(&*answer)) return entered->created;
    if (std::get<JoinFailed>(*answer).code != static_cast<std::uint8_t>(JoinFailure::Unavailable)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string statusOf(ServerChild& node, const std::string& until) {
  ::kill(node.pid, SIGUSR1);
  return node.read(until);
}

TEST(ServerNode, ASigtermTakesNoNewRoomsLetsTheMatchFinishThenStops) {
  redistest::RedisServerProcess redis;
  ServerChild node(nodeArgs(redis.port(), {"--drain-seconds", "60"}));
  const int port = node.port();
  ASSERT_GT(port, 0) << node.text;
  Phone ann, bob;
  ASSERT_TRUE(host(ann, port, "4711")) << node.text;
  ASSERT_TRUE(bob.ws.open(port));
  bob.send({Hello{"1.0", "Bob"}, JoinRoom{"4711"}});
  ASSERT_TRUE(bob.next<RoomEntered>());
  EXPECT_NE(statusOf(node, "not draining").find("rooms 1, players seated 2, addresses remembered 1, directory reachable, not draining"),
            std::string::npos)
      << node.text;

  ::kill(node.pid, SIGTERM);
  EXPECT_NE(node.read("at most").find("msg=\"draining: no new rooms here"), std::string::npos) << node.text;
  // The match goes on.
  ann.send({Rpc{1, 0, "Message", {std::string("still here")}}});
  const auto call = bob.next<RpcCall>();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->args, (NetArgs{std::string("still here")}));
  // No new room here, and no other node to send it to.
  Phone cem;
  ASSERT_TRUE(cem.ws.open(port));
  cem.send({Hello{"1.0", "Cem"}, CreateRoom{"4712", 5, true, true}});
  const auto refused = cem.next<JoinFailed>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, static_cast<std::uint8_t>(JoinFailure::Unavailable));
  EXPECT_NE(statusOf(node, ", draining").find("directory reachable, draining"), std::string::npos) << node.text;
  EXPECT_EQ(node.wait(300), -1) << "still serving its room";

  // The last player leaves: the node stops by itself.
  ann.send({LeaveRoom{}});
  bob.send({LeaveRoom{}});
  EXPECT_NE(node.read("no room left").find("msg=\"drained: no room left"), std::string::npos) << node.text;
  EXPECT_EQ(node.wait(), 0);
  EXPECT_NE(node.read("stopped").find("Pilorin stopped"), std::string::npos);
}

TEST(ServerNode, ASecondSignalOrTheDrainTimeStopsANodeWithRoomsLeft) {
  redistest::RedisServerProcess redis;
  struct Case {
    const char* name;
    int second;  // 0: none, the drain time ends it
    const char* log;
    const char* room;  // each its own: a room left behind holds its number for a lease
  };
  for (const Case& t : {Case{"second SIGTERM", SIGTERM, "Pilorin stopped", "5811"},
                        Case{"SIGINT", SIGINT, "Pilorin stopped", "5812"},
                        Case{"drain time", 0, "msg=\"drain time is over with rooms left: stopping", "5813"}}) {
    SCOPED_TRACE(t.name);
    ServerChild node(nodeArgs(redis.port(), {"--drain-seconds", t.second ? "60" : "1"}));
    const int port = node.port();
    ASSERT_GT(port, 0) << node.text;
    Phone ann;
    ASSERT_TRUE(host(ann, port, t.room)) << node.text;
    ::kill(node.pid, SIGTERM);
    node.read("at most");
    if (t.second) ::kill(node.pid, t.second);
    EXPECT_EQ(node.wait(t.second ? 2000 : 5000), 0);
    EXPECT_NE(node.read(t.log).find(t.log), std::string::npos) << node.text;
    EXPECT_EQ(node.text.find("drained: no room left"), std::string::npos) << node.text;
  }
}

// A node whose Redis is not there still starts and serves; new rooms are refused with the reason,
// and the password it was given appears nowhere in what it prints.
TEST(ServerNode, WithoutItsRedisANodeRefusesNewRoomsAndSaysSo) {
  int closedPort = 0;
  {
    redistest::RedisServerProcess gone;
    closedPort = gone.port();
  }
  const std::string password = "pw-4a7f1c93e2";
  ServerChild node(nodeArgs(closedPort), 0, {std::string("PILORIN_REDIS_PASSWORD=") + password});
  const int port = node.port();
  ASSERT_GT(port, 0) << node.text;
  Phone ann;
  ASSERT_TRUE(ann.ws.open(port));
  ann.send({Hello{"1.0", "Ann"}, CreateRoom{"6111", 5, true, true}});
  const auto refused = ann.next<JoinFailed>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, static_cast<std::uint8_t>(JoinFailure::Unavailable));
  EXPECT_NE(statusOf(node, "draining").find("directory unreachable, not draining"), std::string::npos) << node.text;
  ::kill(node.pid, SIGINT);
  EXPECT_EQ(node.wait(), 0);
  node.read("stopped");
  EXPECT_EQ(node.text.find(password), std::string::npos) << node.text;
}

TEST(ServerNode, TheRedisPasswordComesFromTheEnvironmentAndIsNeverPrinted) {
  redistest::RedisServerProcess redis;
  const std::string password = "pw-93e2c14a7f";
  ASSERT_EQ(redis.command({"CONFIG", "SET", "requirepass", password}), "OK");
  {
    ServerChild node(nodeArgs(redis.port()), 0, {std::string("PILORIN_REDIS_PASSWORD=") + password});
    const int port = node.port();
    ASSERT_GT(port, 0) << node.text;
    Phone ann;
    ASSERT_TRUE(host(ann, port, "6211")) << node.text;
    EXPECT_NE(statusOf(node, "draining").find("directory reachable, not draining"), std::string::npos) << node.text;
    ::kill(node.pid, SIGINT);
    EXPECT_EQ(node.wait(), 0);
    node.read("stopped");
    EXPECT_EQ(node.text.find(password), std::string::npos) << node.text;
  }
  // Without it, Redis turns the node away: no new rooms, and the status line says why.
  ServerChild node(nodeArgs(redis.port()));
  const int port = node.port();
  ASSERT_GT(port, 0) << node.text;
  Phone ann;
  ASSERT_TRUE(ann.ws.open(port));
  ann.send({Hello{"1.0", "Ann"}, CreateRoom{"6212", 5, true, true}});
  const auto refused = ann.next<JoinFailed>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, static_cast<std::uint8_t>(JoinFailure::Unavailable));
  EXPECT_NE(statusOf(node, "draining").find("directory unreachable, not draining"), std::string::npos) << node.text;
}

}  // namespace
