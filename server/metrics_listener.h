#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "health.h"
#include "server_beast.h"

namespace server {

// The operator's address, apart from the public one: GET /metrics (Prometheus text format),
// /healthz (alive) and /readyz (ready for new players), 200 or 503 with a line saying why.
// Runs on the io_context it is given.
class MetricsListener {
 public:
  struct Sources {
    std::function<std::string()> metrics;
    std::function<HealthState()> health;
  };

  MetricsListener(asio::io_context& io, Sources sources);
  // Binds and listens; returns the port (the chosen one for port 0). Throws std::runtime_error.
  std::uint16_t listen(const std::string& host, std::uint16_t port);
  void close();

 private:
  void accept();
  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  Sources sources_;
};

}  // namespace server
