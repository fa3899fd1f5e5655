/*
 * Keeps the number of open sockets, in all and per address, in one GateCounts that the gate and
 * its tickets share. admit() checks both caps and counts the new place under one lock, then hands
 * it out as a ticket; destroying or overwriting a ticket gives the place back. The counts are held
 * by shared_ptr, so a ticket may outlive the gate.
 */
#include "connection_gate.h"

#include <mutex>

namespace server {

// Taken on the HTTP thread, given back on whichever room worker the socket ended on.
struct GateCounts {
  std::mutex mutex;
  std::size_t total = 0;
  std::unordered_map<std::string, std::size_t> perAddress;

  void release(const std::string& address) {
    std::lock_guard<std::mutex> lock(mutex);
    --total;
    auto it = perAddress.find(address);
    // Erased at zero, so the map holds just addresses with an open socket.
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  }
};

// The moved-from counts_ is null, so a place is given back once, by the ticket that now holds it.
ConnectionGate::Ticket::Ticket(Ticket&& other) noexcept
    : counts_(std::move(other.counts_)), address_(std::move(other.address_)) {}

ConnectionGate::Ticket& ConnectionGate::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    if (counts_) counts_->release(address_);
    counts_ = std::move(other.counts_);
    address_ = std::move(other.address_);
  }
  return *this;
}

ConnectionGate::Ticket::~Ticket() {
  if (counts_) counts_->release(address_);
}

ConnectionGate::ConnectionGate(std::size_t maxConnections, std::size_t perAddress,
                               std::function<void(const std::string&)> log)
    : counts_(std::make_shared<GateCounts>()), max_(maxConnections), perAddress_(perAddress), log_(std::move(log)) {}

std::size_t ConnectionGate::open() const {
  std::lock_guard<std::mutex> lock(counts_->mutex);
  return counts_->total;
}

ConnectionGate::Refusal ConnectionGate::admit(const std::string& address, std::int64_t nowMs, Ticket& ticket) {
  std::unique_lock<std::mutex> lock(counts_->mutex);
  Refusal why = Refusal::None;
  if (counts_->total >= max_) {
    why = Refusal::Full;
  } else if (perAddress_ > 0) {
    auto it = counts_->perAddress.find(address);
    if (it != counts_->perAddress.end() && it->second >= perAddress_) why = Refusal::AddressFull;
  }
  if (why != Refusal::None) {
    lock.unlock();
    logOnce(why, nowMs);
    return why;
  }
  ++counts_->total;
  ++counts_->perAddress[address];
  lock.unlock();
  // This gives back whatever place the caller's ticket held, and release() takes the same mutex,
  // so the lock must be gone by now.
  ticket = Ticket();
  ticket.counts_ = counts_;
  ticket.address_ = address;
  return Refusal::None;
}

void ConnectionGate::logOnce(Refusal why, std::int64_t nowMs) {
  std::int64_t& last = why == Refusal::Full ? loggedFullMs_ : loggedAddressMs_;
  // -1 means not logged yet. After a line at 5000, the next comes at 65000 or later.
  if (last >= 0 && nowMs - last < 60000) return;
  last = nowMs;
  if (!log_) return;
  if (why == Refusal::Full) {
    log_("pilorin-server: connection limit reached (" + std::to_string(max_) + " open); refusing new connections");
  } else {
    log_("pilorin-server: an address reached its limit of " + std::to_string(perAddress_) + " connections");
  }
}

}  // namespace server
