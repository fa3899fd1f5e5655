// The Redis room directory under load: T threads (as room workers) keep W creates each in flight
// on node A; each create is A's claim of a fresh number, node B's find of it (a join through B)
// and A's release. Prints the answers a second, each question's latency and the Redis commands
// each create and each join cost.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "redis_directory.h"
#include "redis_server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::DirectoryAnswer;

// Filled from the callbacks of every worker's requests, so both vectors share one mutex. The
// report reads them without it, which works because by then the workers have been joined with no
// request open.
struct Latencies {
  std::mutex mutex;
  std::vector<double> claims, finds;
  // `into` must be this object's own `claims` or `finds`, as the lock covers just those. The time
  // is taken before locking, so a wait for the mutex doesn't count as latency.
  void add(std::vector<double>& into, Clock::time_point since) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    std::lock_guard<std::mutex> lock(mutex);
    into.push_back(ms);
  }
};

// Takes a copy, so sorting leaves the caller's samples in order. With 100 samples, p 0.5 picks
// index 50, and p 1.0 gives 100, which the clamp brings down to 99, the largest.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

std::unique_ptr<server::RedisDirectory> node(std::uint16_t port, const std::string& id) {
  server::RedisDirectorySettings s;
  s.port = port;
  s.nodeId = id;
  s.nodeUrl = "ws://" + id + ".bench:8080/rooms";
  s.leaseMs = 15000;
  auto d = std::make_unique<server::RedisDirectory>(s);
  d->start();
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 8, inFlight = 16;
  double seconds = 3;
  // Flags are read in pairs: an unknown pair is skipped and a last flag with no value is ignored.
  // Text that isn't a number parses as 0 and is raised to the minimum.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--threads")) threads = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--in-flight")) inFlight = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::max(0.5, std::atof(argv[i + 1]));
  }
  redistest::RedisServerProcess redis;
  // A Redis long up: no grace of a fresh directory to wait out.
  redis.command({"SET", "pilorin:epoch", "0"});
  // Declared after `redis`, so both nodes are destroyed before the server they talk to.
  auto a = node(redis.port(), "a"), b = node(redis.port(), "b");

  Latencies latencies;
  std::atomic<long> creates{0}, unexpected{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  const auto start = Clock::now();
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      // Lives on this worker's stack while callbacks hold a reference to it, hence the wait for
      // zero before the thread ends.
      std::atomic<int> open{0};
      long next = 0;
      while (!stop) {
        // Only this thread raises `open`, so checking and then adding can't go past the limit.
        if (open >= inFlight) {
          std::this_thread::sleep_for(std::chrono::microseconds(50));
          continue;
        }
        ++open;
        // Thread number plus a counter, such as "3-0" then "3-1", keeps each key unique within the
        // run.
        const std::string key = "bench\n" + std::to_string(t) + "-" + std::to_string(next++);
        const auto asked = Clock::now();
        // `key` and `asked` are captured by value because the loop's own go away before the answer
        // may come.
        a->claim(key, "", [&, key, asked](DirectoryAnswer got) {
          latencies.add(latencies.claims, asked);
          if (got.kind != DirectoryAnswer::Kind::Here) {
            ++unexpected;
            --open;
            return;
          }
          const auto findAsked = Clock::now();
          b->find(key, "", [&, key, findAsked](DirectoryAnswer found) {
            latencies.add(latencies.finds, findAsked);
            if (found.kind != DirectoryAnswer::Kind::Elsewhere) ++unexpected;
            a->release(key);
            ++creates;
            // Last step on this path, since reaching zero lets the worker return and `open`
            // disappear.
            --open;
          });
        });
      }
      while (open > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& w : workers) w.join();
  // Includes the drain after `stop`, because creates finished then are counted too.
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const auto ca = a->commandsSent(), cb = b->commandsSent();
  const long n = creates;
  std::printf("redis directory, 2 nodes, %d threads x %d in flight, %.1f s: %ld creates (claim, find, release) = %.0f/s\n",
              threads, inFlight, elapsed, n, static_cast<double>(n) / elapsed);
  std::printf("  claim latency ms: p50 %.2f  p99 %.2f  max %.2f\n", percentile(latencies.claims, 0.5),
              percentile(latencies.claims, 0.99), percentile(latencies.claims, 1.0));
  std::printf("  find latency ms:  p50 %.2f  p99 %.2f  max %.2f\n", percentile(latencies.finds, 0.5),
              percentile(latencies.finds, 0.99), percentile(latencies.finds, 1.0));
  // Claims and releases come from node A's counters and finds from node B's. With no creates, each
  // ratio prints 0 instead of dividing by zero.
  std::printf("  Redis commands per create: %.2f (claim) + %.2f (release); per join through another node: %.2f\n",
              n ? static_cast<double>(ca.claims) / static_cast<double>(n) : 0.0,
              n ? static_cast<double>(ca.releases) / static_cast<double>(n) : 0.0,
              n ? static_cast<double>(cb.finds) / static_cast<double>(n) : 0.0);
  std::printf("  renewals %llu, heartbeats %llu, setup %llu; unexpected answers %ld\n",
              static_cast<unsigned long long>(ca.renewals + cb.renewals),
              static_cast<unsigned long long>(ca.heartbeats + cb.heartbeats),
              static_cast<unsigned long long>(ca.setup + cb.setup), unexpected.load());
  return unexpected == 0 ? 0 : 1;
}
