#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "metrics_types.h"
#include "platform/net/room_core/service_counters.h"

namespace server {

class RedisDirectory;

// Every counter of the server in one place. Each block is written by one thread only (the HTTP
// thread, a room worker, the room directory) and summed here on a scrape, so counting takes no
// lock and no block is shared between writers. Sources are added before the server serves.
class MetricsRegistry {
 public:
  // What a scrape reads that is no counter block.
  struct Probes {
    std::function<std::size_t()> openSockets;
    std::function<bool()> draining;
  };

  explicit MetricsRegistry(std::string appVersion) : appVersion_(std::move(appVersion)) {}
  HttpMetrics& http() { return http_; }
  void addWorker(const WorkerMetrics& worker, const platform::RoomServiceCounters& service);
  void setDirectory(const RedisDirectory* directory) { directory_ = directory; }
  void setProbes(Probes probes) { probes_ = std::move(probes); }
  const std::vector<const WorkerMetrics*>& workers() const { return workers_; }

  // The text of a scrape (Prometheus text format).
  std::string render() const;

 private:
  std::string appVersion_;
  HttpMetrics http_;
  std::vector<const WorkerMetrics*> workers_;
  std::vector<const platform::RoomServiceCounters*> services_;
  const RedisDirectory* directory_ = nullptr;
  Probes probes_;
};

}  // namespace server
