#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log_line.h"
#include "platform/net/room_core/room_service_config.h"
#include "platform/net/wire/net_clock.h"

namespace server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8080;  // 0 picks a free port
  std::string webRoot;        // empty: no static files (the room service alone)
  std::string versionFile;    // empty: /version.txt is the app's own version and a line break
  std::string storeUrl;       // the game's store page, published on /store.txt; empty: none (204)
  std::string appVersion;
  platform::RoomServiceConfig rooms;
  std::int64_t tickMs = 100;  // how often time-outs and seat expiry are looked at
  // How long queued records may wait to share a message (less once a message from each table mate
  // is in); 0: one loop turn. Where a table's phones send at random phases of their frames, a
  // phone gets about 2.3 writes a frame with 4 ms against 3.1 with 2 ms, while a call waits
  // at most 4 ms here.
  std::int64_t flushMs = 4;
  int threads = 0;            // room worker threads; 0: one per core of the machine
  platform::NetClock clock;   // the room service's clock; steady by default
  // Open client sockets: in all (0: the descriptor limit less a reserve) and per client address.
  // A family's phones behind one address hold about seven each while the page loads, one after;
  // a carrier's address may carry many families, and an idle socket costs a few KB.
  std::size_t maxConnections = 0;
  std::size_t maxConnectionsPerAddress = 1024;
  // The header a reverse proxy in front of the server puts the client's address in (for example
  // X-Forwarded-For). Empty: not behind a proxy, the socket's peer is the client, and a header
  // of that name from a client is ignored.
  std::string trustProxyHeader;
  // Off only for load drivers, whose many clients all come from one loopback address: no budget
  // or cap per address, only the per-connection ones and the total.
  bool addressLimits = true;
  bool logToStderr = true;
  LogFormat logFormat = LogFormat::Text;  // key=value lines; --log-format json: one JSON object a line
  // The operator's address for /metrics, /healthz and /readyz; empty: none. Never the public
  // port: metrics tell how busy the server is and should stay on a private address.
  std::string metricsHost;
  std::uint16_t metricsPort = 0;  // 0 picks a free port (logged at start)
  bool metrics() const { return !metricsHost.empty(); }

  // Node mode: the rooms are shared with other nodes through a room directory in Redis. With no
  // Redis host this node runs alone, its directory in memory.
  std::string redisHost;
  std::uint16_t redisPort = 6379;
  std::string redisPassword;  // from the environment (PILORIN_REDIS_PASSWORD), never a flag; never logged
  std::string nodeUrl;        // this node's room address as clients reach it (ws:// or wss://)
  std::string nodeId;         // empty: host:port, the process id and a random part
  std::int64_t leaseMs = 15000;
  // After a stop signal a node lets its matches finish for at most this long.
  std::int64_t drainSeconds = 600;
  bool nodeMode() const { return !redisHost.empty(); }

  // Parses the command line; on a bad or unknown flag, `error` says what is wrong.
  // The Redis password is not among the flags: see passwordVariable.
  static std::optional<ServerOptions> parse(const std::vector<std::string>& args, std::string& error);
  static const char* usage();
  static constexpr const char* passwordVariable = "PILORIN_REDIS_PASSWORD";
};

}  // namespace server
