// Several pilorin-server processes sharing one room directory in a real redis-server on loopback:
// a room created on one node and joined through the others, a node killed and its numbers free
// again once its lease lapses, and Redis restarted in the middle of a match. Phones are native
// RoomClients on real sockets; they follow the nodes' redirects on their own.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "live_server.h"
#include "platform/net/wire/join_failure.h"
#include "redis_server_process.h"
#include "server_child.h"

namespace {

using namespace platform;
using servertest::ServerChild;
using servertest::SocketPhone;
using Lines = std::vector<std::string>;

// Short, so that a killed node's numbers come free within the test. A directory on a Redis that
// came up empty gives out numbers only after about a lease; creates ask again meanwhile.
constexpr int kLeaseMs = 900;

// One pilorin-server process, a node of the directory on `redisPort`, on a port chosen here so
// that its public address can be given on its command line.
class NodeProcess {
 public:
  NodeProcess(std::uint16_t redisPort, const std::string& id) {
    for (int attempt = 0; attempt < 10 && !running(); ++attempt) {
      const std::uint16_t port = redistest::freeLoopbackPort();
      url_ = "ws://127.0.0.1:" + std::to_string(port) + "/rooms";
      child_ = std::make_unique<ServerChild>(std::vector<std::string>{
          "--host", "127.0.0.1", "--port", std::to_string(port), "--threads", "2", "--redis",
          "127.0.0.1:" + std::to_string(redisPort), "--node-url", url_, "--node-id", id, "--lease-ms",
          std::to_string(kLeaseMs)});
      if (child_->port() != port) child_.reset();  // the port was taken meanwhile
    }
  }
  bool running() const { return child_ && child_->pid > 0; }
  const std::string& url() const { return url_; }
  std::string output() const { return child_ ? child_->text : ""; }
  // SIGKILL: the node stops at once, renewing nothing and releasing nothing.
  void kill() {
    if (!running()) return;
    ::kill(child_->pid, SIGKILL);
    child_->wait();
  }

 private:
  std::string url_;
  std::unique_ptr<ServerChild> child_;
};

std::string failedLine(const char* kind, JoinFailure why) {
  return std::string(kind) + " " + std::to_string(static_cast<int>(why)) + " " + joinFailureMessage(static_cast<int>(why));
}

class MultiNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"node-a", "node-b", "node-c"}) {
      nodes.push_back(std::make_unique<NodeProcess>(redis.port(), id));
      ASSERT_TRUE(nodes.back()->running()) << id << " did not start:\n" << nodes.back()->output();
    }
  }
  SocketPhone& phone(const std::string& nickname, int node) {
    phones.push_back(std::make_unique<SocketPhone>(nickname));
    SocketPhone& p = *phones.back();
    p.client->connect(nodes[node]->url(), "1.0", nickname);
    EXPECT_TRUE(run([&] { return p.client->isConnected(); })) << nickname << " did not connect";
    return p;
  }
  // Frames on every phone until `done`, at most timeoutMs.
  bool run(const std::function<bool()>& done, int timeoutMs = 5000) {
    std::vector<SocketPhone*> all;
    for (auto& p : phones) all.push_back(p.get());
    return servertest::frames(all, done, timeoutMs);
  }
  // One create, awaited: the line it ended with ("created" or the failure).
  std::string create(SocketPhone& p, const std::string& room) {
    const std::size_t before = p.events.lines.size();
    if (!p.client->createRoom(room, RoomOptions{})) return "not sent";
    auto answer = [&]() -> std::string {
      for (std::size_t i = before; i < p.events.lines.size(); ++i) {
        const std::string& l = p.events.lines[i];
        if (l == "created" || l.rfind("createFailed", 0) == 0 || l.rfind("disconnected", 0) == 0) return l;
      }
      return "";
    };
    if (!run([&] { return !answer().empty(); })) return "no answer";
    return answer();
  }
  // The same, asked again while the answer is Unavailable (a directory in its grace after Redis
  // came up empty; it costs the phone nothing), for at most 10 s.
  std::string createSoon(SocketPhone& p, const std::string& room) {
    std::string answer;
    for (int attempt = 0; attempt < 100; ++attempt) {
      answer = create(p, room);
      if (answer != failedLine("createFailed", JoinFailure::Unavailable)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return answer;
  }
  std::string join(SocketPhone& p, const std::string& room) {
    const std::size_t before = p.events.lines.size();
    if (!p.client->joinRoom(room)) return "not sent";
    auto answer = [&]() -> std::string {
      for (std::size_t i = before; i < p.events.lines.size(); ++i) {
        const std::string& l = p.events.lines[i];
        if (l == "joined" || l.rfind("joinFailed", 0) == 0 || l.rfind("disconnected", 0) == 0) return l;
      }
      return "";
    };
    if (!run([&] { return !answer().empty(); })) return "no answer";
    return answer();
  }
  // A call to everyone from `from`, and whether each of `to` heard it.
  bool callReaches(SocketPhone& from, const std::vector<SocketPhone*>& to, int n) {
    const std::int32_t id = 1000 * from.client->localSeat() + 1;
    if (!from.client->rpc(id, "Put", {std::int32_t{n}}, RpcTarget::all())) return false;
    const std::string line = "rpc " + std::to_string(id) + " Put[" + std::to_string(n) + "] from " +
                             std::to_string(from.client->localSeat());
    return run([&] {
      for (SocketPhone* p : to) {
        if (!p->events.has(line)) return false;
      }
      return true;
    });
  }

  redistest::RedisServerProcess redis;
  std::vector<std::unique_ptr<NodeProcess>> nodes;
  std::vector<std::unique_ptr<SocketPhone>> phones;
};

TEST_F(MultiNodeTest, ARoomCreatedOnOneNodeIsJoinedThroughTheOthers) {
  SocketPhone& ann = phone("Ann", 0);
  SocketPhone& bob = phone("Bob", 1);
  SocketPhone& cem = phone("Cem", 2);
  ASSERT_EQ(createSoon(ann, "24680"), "created");
  ASSERT_EQ(join(bob, "24680"), "joined");
  ASSERT_EQ(join(cem, "24680"), "joined");
  ASSERT_TRUE(run([&] { return ann.client->playerCount() == 3 && bob.client->playerCount() == 3 && cem.client->playerCount() == 3; }));
  for (SocketPhone* p : {&ann, &bob, &cem}) EXPECT_NE(p->client->instantiate("Player", 0, 0, 0), 0);
  ASSERT_TRUE(run([&] { return ann.client->findObject(3001) && bob.client->findObject(3001) && cem.client->findObject(1001); }));
  EXPECT_TRUE(callReaches(ann, {&bob, &cem}, 1));
  EXPECT_TRUE(callReaches(bob, {&ann, &cem}, 2));
  EXPECT_TRUE(callReaches(cem, {&ann, &bob}, 3));
  // The phones sent on heard what a phone connected there would have: no disconnect, no
  // second connect.
  for (SocketPhone* p : {&bob, &cem}) {
    ASSERT_GE(p->events.lines.size(), 2u);
    EXPECT_EQ(p->events.lines[0], "connected") << p->nickname;
    EXPECT_EQ(p->events.lines[1], "joined") << p->nickname;
    EXPECT_EQ(p->events.starting("connected").size(), 1u) << p->nickname;
    EXPECT_TRUE(p->events.starting("disconnected").empty()) << p->nickname;
  }
  // The nodes they first asked are not in the way: with them gone the match goes on.
  nodes[1]->kill();
  nodes[2]->kill();
  EXPECT_TRUE(callReaches(bob, {&ann, &cem}, 4));
}

TEST_F(MultiNodeTest, AKilledNodesNumbersAreFreeAgainAfterItsLease) {
  SocketPhone& ann = phone("Ann", 0);
  SocketPhone& bob = phone("Bob", 1);
  ASSERT_EQ(createSoon(ann, "13579"), "created");
  EXPECT_EQ(createSoon(bob, "13579"), failedLine("createFailed", JoinFailure::NameTaken)) << "held by node A";

  nodes[0]->kill();
  ASSERT_TRUE(run([&] { return !ann.client->isConnected(); }));
  // Until the lease lapses the number stays node A's: refused, never created twice.
  const std::string early = create(bob, "13579");
  EXPECT_NE(early, "created");
  EXPECT_TRUE(early == failedLine("createFailed", JoinFailure::NameTaken) ||
              early == failedLine("createFailed", JoinFailure::Unavailable))
      << early;
  // Then it is free for anyone (each try from a new phone: a refusal costs its connection one
  // of its few failed attempts).
  std::string last;
  SocketPhone* owner = nullptr;
  for (int attempt = 0; attempt < 8 && last != "created"; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kLeaseMs / 2));
    owner = &phone("Try" + std::to_string(attempt), 1);
    last = create(*owner, "13579");
    ASSERT_TRUE(last == "created" || last == failedLine("createFailed", JoinFailure::NameTaken) ||
                last == failedLine("createFailed", JoinFailure::Unavailable))
        << last;
  }
  ASSERT_EQ(last, "created");
  SocketPhone& cem = phone("Cem", 2);
  EXPECT_EQ(join(cem, "13579"), "joined") << "the number now leads to node B";
  EXPECT_EQ(cem.client->playerCount(), 2);
  ASSERT_EQ(cem.client->instantiate("Player", 0, 0, 0), 2001);
  ASSERT_TRUE(run([&] { return owner->client->findObject(2001) != nullptr; }));
  EXPECT_TRUE(callReaches(cem, {owner}, 1));
}

TEST_F(MultiNodeTest, ARedisRestartMidMatchLosesNoMatchAndGivesNoNumberTwice) {
  SocketPhone& ann = phone("Ann", 0);
  SocketPhone& bob = phone("Bob", 1);
  SocketPhone& cem = phone("Cem", 2);
  ASSERT_EQ(createSoon(ann, "11223"), "created");
  ASSERT_EQ(join(bob, "11223"), "joined");
  for (SocketPhone* p : {&ann, &bob}) ASSERT_NE(p->client->instantiate("Player", 0, 0, 0), 0);
  ASSERT_TRUE(run([&] { return ann.client->findObject(2001) && bob.client->findObject(1001); }));

  redis.stop();
  EXPECT_TRUE(callReaches(ann, {&bob}, 1)) << "the match goes on without Redis";
  EXPECT_TRUE(callReaches(bob, {&ann}, 2));
  EXPECT_EQ(create(cem, "44556"), failedLine("createFailed", JoinFailure::Unavailable));
  const std::string taken = create(cem, "11223");
  EXPECT_NE(taken, "created") << "a number in use is never given out";

  // Redis comes back empty. New rooms are refused for a moment, then created; the number of the
  // match on node A is never handed out again.
  redis.start();
  SocketPhone& dan = phone("Dan", 2);
  std::string last;
  int refusals = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    // Refused as taken, as unavailable, or (asked this often) as too many attempts.
    const std::string inUse = create(dan, "11223");
    ASSERT_NE(inUse, "created") << "a number in use is never given out";
    ASSERT_EQ(inUse.rfind("createFailed", 0), 0u) << inUse;
    if ((last = create(cem, "44556")) == "created") break;
    ASSERT_EQ(last, failedLine("createFailed", JoinFailure::Unavailable));
    ++refusals;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(last, "created");
  EXPECT_EQ(createSoon(phone("Eve", 1), "11223"), failedLine("createFailed", JoinFailure::NameTaken))
      << "the match's number is node A's again in the new Redis";
  EXPECT_TRUE(callReaches(ann, {&bob}, 3)) << "and the match still goes on";
  EXPECT_TRUE(callReaches(bob, {&ann}, 4));
  RecordProperty("refusals_after_restart", refusals);
}

}  // namespace
