#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "metrics_types.h"
#include "platform/net/room_core/room_directory.h"
#include "platform/net/room_core/room_service_config.h"

namespace server {

struct RedisDirectorySettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 6379;
  std::string password;  // empty: no AUTH; never logged
  std::string nodeId;    // unique per running node; the directory's record of who holds a room
  std::string nodeUrl;   // this node's public room address, as clients reach it (ws:// or wss://)
  std::int64_t leaseMs = 15000;  // a room whose node stops renewing is free again after this
  // The per-address budgets (failed joins, creates, rooms held) enforced over every node.
  platform::RoomServiceConfig budgets;
  std::function<void(const std::string&)> log;
};

// Redis commands a directory sent, by what they were for; a batch of renewals counts once.
struct RedisDirectoryCounters {
  std::uint64_t claims = 0, finds = 0, releases = 0, failedJoins = 0;
  std::uint64_t renewals = 0, heartbeats = 0, nodeLookups = 0;
  std::uint64_t setup = 0;  // script loads and AUTH on each (re)connect
  std::uint64_t total() const {
    return claims + finds + releases + failedJoins + renewals + heartbeats + nodeLookups + setup;
  }
};

// The room directory of several nodes, kept in Redis. It runs its own thread with one Redis
// connection; the room workers never wait on it: each question is answered through its Reply,
// on the directory's thread, within about two seconds (Unavailable when Redis cannot be reached
// or does not answer in time), and a directory destroyed with questions open answers them all.
//
// A claimed room's key holds its node's id and url with a lease of leaseMs, renewed every
// leaseMs / 3. A Redis that comes up empty (first start or a restart without its data) answers
// claims of free numbers, and finds of unknown ones, Unavailable for a grace of about one renew
// interval and a reconnect, so that every node has put its rooms back before a number is handed
// out again. All nodes should run with the same leaseMs. A claim refused NameTaken is counted as
// a failed join of the address here, as a create of a taken name is on one node.
// Throws std::invalid_argument when the node id is empty or holds a control character, or when
// leaseMs is under 100.
class RedisDirectory final : public platform::RoomDirectory {
 public:
  explicit RedisDirectory(RedisDirectorySettings settings);
  ~RedisDirectory() override;  // stops the thread; rooms still held lapse with their lease

  void start();
  // The node is stopping: no new rooms here (claims are sent to a live node, or refused when
  // none is known); rooms held are kept and renewed until released.
  void drain();
  // Whether the last exchange with Redis worked.
  bool reachable() const;
  RedisDirectoryCounters commandsSent() const;
  // Its exchanges with Redis: how many, how long, how many failed. Read from any thread.
  const DirectoryMetrics& metrics() const;

  void claim(const std::string& roomKey, const std::string& address, Reply reply) override;
  void find(const std::string& roomKey, const std::string& address, Reply reply) override;
  void release(const std::string& roomKey) override;
  void countFailedJoin(const std::string& address) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
