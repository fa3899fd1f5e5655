// A real Prometheus scrapes a running pilorin-server's metrics address, and a query through its
// HTTP API reads back a counter the server moved.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "child_process.h"
#include "live_server.h"
#include "metrics_sample.h"
#include "redis_server_process.h"
#include "server_child.h"

namespace {

using hostingtest::ChildProcess;
using hostingtest::TempDir;

// Letters, digits, '_', '-' and '.' pass through and each other byte becomes '%' and two hex
// digits, so a query's braces, quotes and commas stay inside one URL parameter: '{' (0x7B) comes
// out as "%7B".
std::string urlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Reading bytes as unsigned keeps those above 127 non-negative, which std::isalnum requires and
  // the index c >> 4 needs to stay within 0 to 15.
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.') out += static_cast<char>(c);
    else out += std::string("%") + hex[c >> 4] + hex[c & 15];
  }
  return out;
}

// The value of an instant query's only result, once Prometheus has one; "" when none came.
std::string queryValue(int port, const std::string& query, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // An instant vector's sample is a pair of a timestamp and a quoted value:
  // "value":[1700000000.1,"2"] captures 2. An empty result holds no such pair and does not match.
  const std::regex value("\"value\":\\[[0-9.]+,\"([^\"]*)\"\\]");
  while (std::chrono::steady_clock::now() < deadline) {
    const auto a = hostingtest::get(port, "/api/v1/query?query=" + urlEncode(query));
    std::smatch m;
    // The first sample found is returned whatever it says; this waits for a value to exist, not
    // for an expected one. A refused connection, another status or an empty result means another
    // try.
    if (a.status == 200 && std::regex_search(a.body, m, value)) return m[1];
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

TEST(PrometheusScrape, AQueryReadsBackTheServersCounter) {
  ASSERT_TRUE(hostingtest::onPath("prometheus")) << "prometheus is not installed (scripts/deps.sh installs Debian's)";
  // The number is needed twice, for the server's option and for the scrape target below, so it is
  // picked up front; the game port can be 0 because the child reports the one it got.
  const int metricsPort = redistest::freeLoopbackPort();
  servertest::ServerChild pilorin({"--port", "0", "--threads", "2", "--metrics-address", "127.0.0.1:" + std::to_string(metricsPort)});
  const int port = pilorin.port();
  ASSERT_GT(port, 0) << pilorin.text;

  // Something to count: two joins of rooms nobody has.
  servertest::SocketPhone ann("Ann");
  ann.client->connect("ws://127.0.0.1:" + std::to_string(port) + "/rooms", "1.0", "Ann");
  ASSERT_TRUE(servertest::frames({&ann}, [&] { return ann.client->isConnected(); }));
  for (const char* room : {"11111", "22222"}) {
    ann.client->joinRoom(room);
    const std::size_t before = ann.events.starting("joinFailed").size();
    // Each refusal is awaited before going on, so both are counted before Prometheus starts and
    // its first scrape already reads 2.
    ASSERT_TRUE(servertest::frames({&ann}, [&] { return ann.events.starting("joinFailed").size() > before; }));
  }

  TempDir dir;
  // The timeout stays below the interval because Prometheus rejects a configuration where it is
  // longer.
  dir.write("prometheus.yml",
            "global:\n  scrape_interval: 250ms\n  scrape_timeout: 200ms\n"
            "scrape_configs:\n  - job_name: pilorin\n    static_configs:\n      - targets: ['127.0.0.1:" +
                std::to_string(metricsPort) + "']\n");
  const int prometheusPort = redistest::freeLoopbackPort();
  ChildProcess prometheus({"prometheus", "--config.file=" + dir.path() + "/prometheus.yml",
                           "--storage.tsdb.path=" + dir.path() + "/data", "--web.listen-address=127.0.0.1:" + std::to_string(prometheusPort),
                           "--log.level=warn"},
                          dir.path() + "/prometheus.log");
  // "up" is 1 when the last scrape of the target succeeded. This query gets the longest wait, as
  // it also covers Prometheus starting.
  EXPECT_EQ(queryValue(prometheusPort, "up{job=\"pilorin\"}", 20000), "1") << prometheus.output();
  EXPECT_EQ(queryValue(prometheusPort, "pilorin_join_refusals_total{request=\"join\",reason=\"no_such_room\"}", 10000), "2")
      << prometheus.output();
  // sum() folds the series into a single result; the 2 matches the --threads 2 given above.
  EXPECT_EQ(queryValue(prometheusPort, "sum(pilorin_room_workers)", 5000), "2");
  EXPECT_TRUE(prometheus.running()) << prometheus.output();
}

}  // namespace
