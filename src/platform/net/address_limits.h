#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/net/room_service_config.h"
#include "platform/net/token_bucket.h"

namespace platform {

// The budgets one client address shares across all its connections: room connections held,
// failed creates, joins and rejoins, rooms created per minute and rooms held. A client that
// reconnects keeps its address's spent budget: an address is forgotten only once it holds
// nothing and its budgets have grown full again. The empty address (an in-process caller) is
// not limited. One set may be shared by the room services of several threads: each call takes
// the set's lock (joins, creates and connections only, never a relayed message).
class AddressLimits {
 public:
  explicit AddressLimits(const RoomServiceConfig& config) : config_(config) {}

  bool admitConnection(const std::string& address, std::int64_t nowMs);
  void connectionClosed(const std::string& address);
  bool mayFailJoin(const std::string& address, std::int64_t nowMs);
  void failedJoin(const std::string& address, std::int64_t nowMs);
  bool mayCreateRoom(const std::string& address, std::int64_t nowMs);
  void roomCreated(const std::string& address, std::int64_t nowMs);
  void roomEnded(const std::string& address);
  // Forgets the addresses that hold nothing and owe nothing.
  void sweep(std::int64_t nowMs);
  std::size_t addressCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return addresses_.size();
  }

 private:
  struct Budget {
    TokenBucket failedJoins, creates;
    int connections = 0;
    int rooms = 0;
  };
  Budget* find(const std::string& address);
  Budget& get(const std::string& address, std::int64_t nowMs);

  const RoomServiceConfig config_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Budget> addresses_;
};

}  // namespace platform
