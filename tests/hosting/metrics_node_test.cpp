// A node's readiness follows its room directory and its drain: ready with Redis, not ready
// while Redis is away (and ready again once it is back), not ready while it drains, alive
// throughout; its scrape counts the round trips to Redis and the failures.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "live_server.h"
#include "metrics_sample.h"
#include "redis_server_process.h"
#include "server_child.h"

namespace {

using hostingtest::get;
using hostingtest::sampleValue;

// Waits until the path answers `status`; the last answer.
hostingtest::Answer waitFor(int port, const std::string& path, int status, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  hostingtest::Answer a;
  while (std::chrono::steady_clock::now() < deadline) {
    a = get(port, path);
    if (a.status == status) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return a;
}

// A room created on the node, asking again while a directory on a fresh Redis waits out its grace.
bool createRoom(servertest::SocketPhone& phone, int port, const std::string& name) {
  phone.client->connect("ws://127.0.0.1:" + std::to_string(port) + "/rooms", "1.0", phone.nickname);
  if (!servertest::frames({&phone}, [&] { return phone.client->isConnected(); })) return false;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const std::size_t failed = phone.events.starting("createFailed").size();
    phone.client->createRoom(name, platform::RoomOptions{});
    if (!servertest::frames({&phone}, [&] { return phone.client->inRoom() || phone.events.starting("createFailed").size() > failed; })) {
      return false;
    }
    if (phone.client->inRoom()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(MetricsNode, ReadinessFollowsTheDirectoryAndTheDrain) {
  redistest::RedisServerProcess redis;
  const int metricsPort = redistest::freeLoopbackPort();
  servertest::ServerChild node({"--port", "0", "--threads", "2", "--redis", "127.0.0.1:" + std::to_string(redis.port()),
                                "--node-url", "ws://127.0.0.1:9/rooms", "--lease-ms", "300", "--drain-seconds", "60",
                                "--metrics-address", "127.0.0.1:" + std::to_string(metricsPort)});
  const int port = node.port();
  ASSERT_GT(port, 0) << node.text;
  EXPECT_EQ(waitFor(metricsPort, "/readyz", 200).body, "ready\n");

  redis.stop();
  EXPECT_EQ(waitFor(metricsPort, "/readyz", 503).body, "room directory unreachable\n");
  EXPECT_EQ(get(metricsPort, "/healthz").status, 200) << "alive without Redis";
  std::string scrape = get(metricsPort, "/metrics").body;
  EXPECT_EQ(sampleValue(scrape, "pilorin_directory_reachable"), 0);
  EXPECT_GE(sampleValue(scrape, "pilorin_directory_failures_total").value_or(0), 1);

  redis.start();
  EXPECT_EQ(waitFor(metricsPort, "/readyz", 200).body, "ready\n") << "Redis is back";
  servertest::SocketPhone ann("Ann");
  ASSERT_TRUE(createRoom(ann, port, "4242")) << node.text;
  scrape = get(metricsPort, "/metrics").body;
  EXPECT_EQ(sampleValue(scrape, "pilorin_directory_reachable"), 1);
  EXPECT_GE(sampleValue(scrape, "pilorin_directory_round_trips_total").value_or(0), 3);
  EXPECT_GE(sampleValue(scrape, "pilorin_directory_commands_total{purpose=\"claim\"}").value_or(0), 1);
  EXPECT_GE(sampleValue(scrape, "pilorin_directory_round_trip_seconds_count").value_or(0), 3);

  // Draining with a room held: not ready, still alive, still serving its match.
  ::kill(node.pid, SIGTERM);
  EXPECT_EQ(waitFor(metricsPort, "/readyz", 503).body, "draining\n");
  EXPECT_EQ(get(metricsPort, "/healthz").body, "ok\n");
  EXPECT_EQ(sampleValue(get(metricsPort, "/metrics").body, "pilorin_draining"), 1);
  ::kill(node.pid, SIGTERM);
  EXPECT_EQ(node.wait(), 0);
}

}  // namespace
