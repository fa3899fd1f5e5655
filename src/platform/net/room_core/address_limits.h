#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/net/room_core/room_service_config.h"
#include "platform/net/room_core/token_bucket.h"

namespace platform {

// The budgets one client address shares across all its connections: room connections held,
// room-number look-ups (every create and join, and a rejoin that asks the room directory: each
// answer tells whether a number is in use), rooms created per minute and rooms held. A client that reconnects keeps its address's
// spent budget: an address is forgotten only once it holds nothing and its budgets have grown
// full again. The empty address (an in-process caller) is not limited.
//
// One set may be shared by the room services of several threads. Every check spends in the same
// step, under the set's lock, so connections of one address on many threads at once never get
// more than the budget between them (joins, creates and connections only, never a relayed
// message).
class AddressLimits {
 public:
  enum class Refusal { None, LookUps, Creates, RoomsHeld };

  explicit AddressLimits(const RoomServiceConfig& config) : config_(config) {}

  bool admitConnection(const std::string& address, std::int64_t nowMs);
  void connectionClosed(const std::string& address);
  // A join or rejoin: one look-up, if the address has one left.
  bool lookUp(const std::string& address, std::int64_t nowMs);
  // An answer that told nothing (the directory was out of reach, a rejoin that was let in):
  // the look-up comes back.
  void lookUpUnused(const std::string& address, std::int64_t nowMs);
  // A create: a look-up, a create and a room held, all three or none.
  Refusal startCreate(const std::string& address, std::int64_t nowMs);
  // The create made no room here (the number was taken, or is another node's): the create and
  // the room come back; the look-up stays spent, since the answer told about the number.
  void createAbandoned(const std::string& address, std::int64_t nowMs);
  void roomEnded(const std::string& address);
  // Forgets the addresses that hold nothing and owe nothing.
  void sweep(std::int64_t nowMs);
  std::size_t addressCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return addresses_.size();
  }

 private:
  struct Budget {
    TokenBucket lookUps, creates;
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
