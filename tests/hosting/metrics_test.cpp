// The metrics address of a running server: what a scrape reads after phones create, join, fail
// to join and are refused, and what /healthz and /readyz answer. Never on the public port.
#include <gtest/gtest.h>

#include "live_server.h"
#include "metrics_sample.h"
#include "raw_socket.h"
#include "redis_server_process.h"

namespace {

using hostingtest::get;
using hostingtest::sampleValue;
using servertest::LiveServer;
using servertest::SocketPhone;

// Listens on loopback at a port the test picked beforehand, since its scrapes have to know the
// number.
server::ServerOptions withMetrics(int port) {
  server::ServerOptions o;
  o.metricsHost = "127.0.0.1";
  o.metricsPort = static_cast<std::uint16_t>(port);
  return o;
}

// The sample once it reads `wanted` (gauges move at the workers' next tick), else its last value.
double settle(int port, const std::string& sample, double wanted) {
  // -1 stands for a sample that is not there. Up to 200 scrapes with 10 ms between them make at
  // least two seconds of patience, and handing back the last value lets the caller's EXPECT_EQ
  // print what was read.
  double v = -1;
  for (int i = 0; i < 200; ++i) {
    v = sampleValue(get(port, "/metrics").body, sample).value_or(-1);
    if (v == wanted) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return v;
}

TEST(Metrics, AScrapeCountsTheRoomsMessagesRefusalsAndLimits) {
  const int metricsPort = redistest::freeLoopbackPort();
  server::ServerOptions o = withMetrics(metricsPort);
  o.rooms.maxConnectionsPerAddress = 3;  // the fourth phone of this address is refused
  LiveServer server(o);
  SocketPhone ann("Ann"), bob("Bob"), cem("Cem");
  std::vector<SocketPhone*> three{&ann, &bob, &cem};
  // The three have to be in before the fourth tries, as they fill the address's limit of 3.
  ASSERT_TRUE(servertest::connectAll(server, three));
  ann.client->createRoom("24680", platform::RoomOptions{});
  ASSERT_TRUE(servertest::frames(three, [&] { return ann.client->inRoom(); }));
  bob.client->joinRoom("24680");
  cem.client->joinRoom("13579");
  // Waits for both answers, the join and the refusal, since the counters read later include them.
  ASSERT_TRUE(servertest::frames(three, [&] { return bob.client->inRoom() && cem.events.has("joinFailed 2 No room with this name exists"); }));
  servertest::RawWebSocket fourth;
  ASSERT_TRUE(fourth.open(server.port()));
  // The handshake succeeds and the refusal comes as a close frame: 1008 is WebSocket's code for a
  // policy violation.
  int code = 0;
  std::string reason;
  ASSERT_TRUE(fourth.readClose(code, reason));
  EXPECT_EQ(code, 1008) << reason << ": the address holds three";

  // Gauges first: once they have settled, one scrape serves the checks below, so figures compared
  // with each other come from the same text.
  EXPECT_EQ(settle(metricsPort, "pilorin_rooms", 1), 1);
  EXPECT_EQ(settle(metricsPort, "pilorin_players_seated", 2), 2);
  EXPECT_EQ(settle(metricsPort, "pilorin_room_connections", 3), 3);
  const std::string scrape = get(metricsPort, "/metrics").body;
  EXPECT_EQ(sampleValue(scrape, "pilorin_rooms_created_total"), 1);
  EXPECT_EQ(sampleValue(scrape, "pilorin_join_refusals_total{request=\"join\",reason=\"no_such_room\"}"), 1);
  // A refusal that has not happened is still listed, with 0; a missing sample would be nullopt and
  // fail this.
  EXPECT_EQ(sampleValue(scrape, "pilorin_join_refusals_total{request=\"create\",reason=\"name_taken\"}"), 0);
  EXPECT_EQ(sampleValue(scrape, "pilorin_limit_hits_total{kind=\"room_connections_per_address\"}"), 1);
  EXPECT_EQ(sampleValue(scrape, "pilorin_room_workers"), 4);
  EXPECT_EQ(sampleValue(scrape, "pilorin_client_addresses"), 1) << "all from 127.0.0.1";
  EXPECT_GE(sampleValue(scrape, "pilorin_connections_accepted_total").value_or(0), 4);
  // Hello, create, two joins at least; each answered, and every message sent is one flush.
  const double in = sampleValue(scrape, "pilorin_room_messages_received_total").value_or(0);
  const double out = sampleValue(scrape, "pilorin_room_messages_sent_total").value_or(0);
  EXPECT_GE(in, 5);
  EXPECT_GE(out, 4);
  // Strictly more bytes than messages, which catches a byte counter that merely counts messages.
  EXPECT_GT(sampleValue(scrape, "pilorin_room_message_bytes_received_total").value_or(0), in);
  EXPECT_GT(sampleValue(scrape, "pilorin_room_message_bytes_sent_total").value_or(0), out);
  // A histogram's count and its +Inf bucket both take in each observation, so both equal the
  // messages sent. The fallback -1 differs from the 0 used for out, so two missing samples cannot
  // agree.
  EXPECT_EQ(sampleValue(scrape, "pilorin_flush_message_bytes_count").value_or(-1), out);
  EXPECT_EQ(sampleValue(scrape, "pilorin_flush_message_bytes_bucket{le=\"+Inf\"}").value_or(-1), out);
  EXPECT_GT(sampleValue(scrape, "pilorin_worker_loop_lag_seconds_count").value_or(0), 0) << "the workers tick";
  EXPECT_EQ(sampleValue(scrape, "pilorin_draining"), 0);
  // Tests that the sample is absent; a value of 0 would still make the optional true and fail.
  EXPECT_FALSE(sampleValue(scrape, "pilorin_directory_reachable")) << "alone: no directory";
}

TEST(Metrics, HealthAnswersAndWhatIsNotServed) {
  const int metricsPort = redistest::freeLoopbackPort();
  LiveServer server(withMetrics(metricsPort));
  struct Case {
    const char* path;
    int status;
    const char* body;
  };
  // A query string does not change the answer, and a path that merely starts with /metrics is not
  // served as a scrape.
  for (const Case& c : {Case{"/healthz", 200, "ok\n"}, Case{"/readyz", 200, "ready\n"}, Case{"/readyz?verbose", 200, "ready\n"},
                        Case{"/", 404, "Not found\n"}, Case{"/metrics/../index.html", 404, "Not found\n"}}) {
    SCOPED_TRACE(c.path);
    const auto a = get(metricsPort, c.path);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body, c.body);
  }
  const std::string post = servertest::httpGet(metricsPort, "/metrics", "POST");
  EXPECT_EQ(servertest::statusOf(post), 405);
  const std::string scrape = servertest::httpGet(metricsPort, "/metrics");
  // Version 0.0.4 is that of Prometheus's text format.
  EXPECT_EQ(servertest::headerOf(scrape, "content-type"), "text/plain; version=0.0.4; charset=utf-8");
  // The public port knows nothing of them.
  EXPECT_EQ(servertest::statusOf(servertest::httpGet(server.port(), "/metrics")), 404);
  EXPECT_EQ(servertest::statusOf(servertest::httpGet(server.port(), "/healthz")), 404);
}

TEST(Metrics, NoMetricsAddressUnlessAsked) {
  const server::ServerOptions defaults;
  EXPECT_FALSE(defaults.metrics());
  std::string error;
  const auto parsed = server::ServerOptions::parse({"--metrics-address", "127.0.0.1:0", "--log-format", "json"}, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->metricsHost, "127.0.0.1");
  EXPECT_EQ(parsed->metricsPort, 0);
  EXPECT_EQ(parsed->logFormat, server::LogFormat::Json);
  // In turn: no port, a port past the 16-bit limit of 65535, no host, and an IPv6 address without
  // brackets.
  for (const char* bad : {"127.0.0.1", "127.0.0.1:65536", ":9100", "::1:9100"}) {
    EXPECT_FALSE(server::ServerOptions::parse({"--metrics-address", bad}, error)) << bad;
  }
  EXPECT_FALSE(server::ServerOptions::parse({"--log-format", "xml"}, error));
  // The message ends with the refused value, which shows that this parse wrote it and that it is
  // not left over from the addresses above.
  EXPECT_EQ(error, "bad log format (text or json): xml");
}

}  // namespace
