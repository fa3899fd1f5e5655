#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/net/wire/wire_message.h"

namespace platform {

// A count that one thread adds to and any other thread may read at any time (a metrics scrape):
// no lock, and no locked instruction on the path that counts, since only its owner writes it.
class EventCount {
 public:
  void add(std::uint64_t n = 1) { value_.store(value_.load(std::memory_order_relaxed) + n, std::memory_order_relaxed); }
  std::uint64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> value_{0};
};

// The room service's limits that can bite, each counted every time it does.
enum class ServiceLimit : std::uint8_t {
  ConnectionsPerAddress,   // room connections of one client address
  MessageSize,             // one message over the wire limit
  MessageRate,             // messages, records or bytes of one connection per second
  WaitingRecords,          // sent while waiting for the room directory
  JoinAttempts,            // failed creates and joins of one connection, or snapshots of one message
  FailedJoinsPerAddress,   // failed creates and joins of one client address
  FailedJoinsOverNodes,    // the same, counted over every node by the room directory
  RoomsPerAddress,         // rooms one client address creates or holds
  Count,
};

inline const char* serviceLimitName(ServiceLimit limit) {
  static constexpr const char* names[] = {"room_connections_per_address", "message_size", "message_rate",
                                          "waiting_records", "join_attempts", "failed_joins_per_address",
                                          "failed_joins_over_nodes", "rooms_per_address"};
  const auto i = static_cast<std::size_t>(limit);
  return i < std::size(names) ? names[i] : "other";
}

// What one room service counts, on its own thread: rooms created, the refusals it answered (by
// request and reason code, as they travel on the wire) and the limits that bit.
struct RoomServiceCounters {
  static constexpr std::size_t kOps = 3;     // create, join, rejoin
  static constexpr std::size_t kCodes = 16;  // reason codes; 0 and codes past the last known: "other"

  EventCount roomsCreated;
  std::array<std::array<EventCount, kCodes>, kOps> joinRefusals;
  std::array<EventCount, static_cast<std::size_t>(ServiceLimit::Count)> limitHits;

  void refused(wire::JoinOp op, std::uint8_t code) {
    const auto o = static_cast<std::size_t>(op);
    if (o < kOps) joinRefusals[o][code < kCodes ? code : 0].add();
  }
  void limitHit(ServiceLimit limit) { limitHits[static_cast<std::size_t>(limit)].add(); }
};

}  // namespace platform
