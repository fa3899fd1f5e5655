#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/net/room_core/service_counters.h"

namespace server {

using platform::EventCount;

// A level that one thread sets and any other thread may read.
class Gauge {
 public:
  void set(std::int64_t v) { value_.store(v, std::memory_order_relaxed); }
  std::int64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> value_{0};
};

// A distribution that one thread observes into, over fixed upper bounds (ascending); any thread
// may read it. The count is the sum of the buckets, so a reader always sees them agree.
class Histogram {
 public:
  explicit Histogram(std::initializer_list<double> bounds);
  void observe(double v);
  const std::vector<double>& bounds() const { return bounds_; }
  // Observations in bucket i alone (not cumulative); i == bounds().size(): above every bound.
  std::uint64_t bucket(std::size_t i) const { return counts_[i].value(); }
  double sum() const { return sum_.load(std::memory_order_relaxed); }

 private:
  std::vector<double> bounds_;
  std::unique_ptr<EventCount[]> counts_;
  std::atomic<double> sum_{0};
};

// What one room worker counts on its own thread. Its gauges are set at each tick of its loop.
struct alignas(64) WorkerMetrics {
  EventCount messagesIn, bytesIn, messagesOut, bytesOut;
  Histogram flushBytes{64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 65536};
  // How late the loop gets to its tick: a busy or starved worker delays every room it holds.
  Histogram loopLagSeconds{0.0005, 0.001, 0.002, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1};
  Gauge connections, rooms, seated, addresses;
  Gauge lastTickMs;  // steady clock; a worker whose loop stopped turning stops moving it

  void received(std::size_t bytes) {
    messagesIn.add();
    bytesIn.add(bytes);
  }
  void sent(std::size_t bytes) {
    messagesOut.add();
    bytesOut.add(bytes);
    flushBytes.observe(static_cast<double>(bytes));
  }
};

// What the HTTP thread counts: the sockets it accepted and the ones the connection caps refused.
struct HttpMetrics {
  EventCount accepted, refusedFull, refusedAddress, roomUpgrades;
};

// What the room directory's thread counts: its pipelined exchanges with Redis.
struct DirectoryMetrics {
  EventCount roundTrips, failures;
  Histogram roundTripSeconds{0.0005, 0.001, 0.002, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1};
};

}  // namespace server
