/*
 * Charges each client address for its connections, look-ups, creates and rooms, in one map of
 * budgets under one mutex. The public methods take the lock first; find and get don't, and rely on
 * the caller holding it. get adds a missing entry, find never does. What admitConnection and
 * startCreate count up comes back through connectionClosed, roomEnded or createAbandoned, and
 * sweep erases entries with nothing left to remember.
 */
#include "platform/net/room_core/address_limits.h"

namespace platform {

AddressLimits::Budget* AddressLimits::find(const std::string& address) {
  auto it = addresses_.find(address);
  return it == addresses_.end() ? nullptr : &it->second;
}

AddressLimits::Budget& AddressLimits::get(const std::string& address, std::int64_t nowMs) {
  // try_emplace leaves an existing entry alone, so a returning address keeps what it has spent.
  auto [it, added] = addresses_.try_emplace(address);
  if (added) {
    it->second.lookUps = TokenBucket(config_.failedJoinBurstPerAddress, config_.failedJoinsPerSecondPerAddress, nowMs);
    it->second.creates = TokenBucket(config_.roomCreateBurstPerAddress, config_.roomCreatesPerSecondPerAddress, nowMs);
  }
  return it->second;
}

bool AddressLimits::admitConnection(const std::string& address, std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (address.empty()) return true;
  Budget& b = get(address, nowMs);
  if (b.connections >= config_.maxConnectionsPerAddress) return false;
  ++b.connections;
  return true;
}

void AddressLimits::connectionClosed(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The empty address never gets an entry, so find gives null for it; the test against zero keeps
  // the count from going negative.
  if (Budget* b = find(address); b && b->connections > 0) --b->connections;
}

bool AddressLimits::lookUp(const std::string& address, std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  return address.empty() || get(address, nowMs).lookUps.take(1, nowMs);
}

void AddressLimits::lookUpUnused(const std::string& address, std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!address.empty()) get(address, nowMs).lookUps.give(1, nowMs);
}

AddressLimits::Refusal AddressLimits::startCreate(const std::string& address, std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (address.empty()) return Refusal::None;
  Budget& b = get(address, nowMs);
  if (b.rooms >= config_.maxRoomsPerAddress) return Refusal::RoomsHeld;
  // Only looks, because the look-up below can still refuse: with one create and no look-ups left,
  // the answer is LookUps and the create is kept.
  if (!b.creates.has(1, nowMs)) return Refusal::Creates;
  if (!b.lookUps.take(1, nowMs)) return Refusal::LookUps;
  b.creates.take(1, nowMs);
  ++b.rooms;
  return Refusal::None;
}

void AddressLimits::createAbandoned(const std::string& address, std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (address.empty()) return;
  Budget& b = get(address, nowMs);
  b.creates.give(1, nowMs);
  if (b.rooms > 0) --b.rooms;
}

void AddressLimits::roomEnded(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Budget* b = find(address); b && b->rooms > 0) --b->rooms;
}

void AddressLimits::sweep(std::int64_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = addresses_.begin(); it != addresses_.end();) {
    Budget& b = it->second;
    // Both buckets must be back at their full burst; erasing an entry sooner would lose what the
    // address has spent.
    const bool idle = b.connections == 0 && b.rooms == 0 &&
                      b.lookUps.tokens(nowMs) >= config_.failedJoinBurstPerAddress &&
                      b.creates.tokens(nowMs) >= config_.roomCreateBurstPerAddress;
    it = idle ? addresses_.erase(it) : std::next(it);
  }
}

}  // namespace platform
