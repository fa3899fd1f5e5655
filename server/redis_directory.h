#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/room_directory.h"
#include "platform/net/room_service_config.h"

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

// The room directory of several nodes, kept in Redis. It runs its own thread with one Redis
// connection; the room workers never wait on it: each question is answered through its Reply.
class RedisDirectory final : public platform::RoomDirectory {
 public:
  explicit RedisDirectory(RedisDirectorySettings settings);
  ~RedisDirectory() override;  // stops the thread; rooms still held lapse with their lease

  void start();
  // The node is stopping: no new rooms here (claims are sent to a live node, or refused when
  // none is known); rooms held are kept and renewed until released.
  void drain();
  bool reachable() const;

  void claim(const std::string& roomKey, const std::string& address, Reply reply) override;
  void find(const std::string& roomKey, const std::string& address, Reply reply) override;
  void release(const std::string& roomKey) override;
  void countFailedJoin(const std::string& address) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server
