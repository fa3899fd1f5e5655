/*
 * Holds the counts of open sockets in a block that the gate and its tickets share, so a ticket can
 * give its place back from another thread or after the gate itself is gone. Admission takes a
 * place and fills a ticket; the ticket then lists its socket as closable or not, and returns the
 * place when it ends. The mutex guards the shared block but not a ticket's own fields, so calls on
 * one ticket must not overlap.
 */
#include "connection_gate.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace server {

// Taken on the HTTP thread, given back on whichever room worker the socket ended on.
struct GateCounts {
  // An entry lives only while its address has a socket open; dropping it at zero keeps the map
  // from growing with every address ever seen.
  struct Address {
    std::size_t open = 0;
    std::map<std::uint64_t, std::function<bool()>> idle;  // by when it became idle: the ids only grow
  };

  std::mutex mutex;
  std::size_t total = 0;
  // Starts at 1 because a ticket uses 0 for "not on the list".
  std::uint64_t nextIdle = 1;
  std::unordered_map<std::string, Address> perAddress;

  // The caller holds the mutex. An id that is already gone is fine: an admission may have taken it
  // off first.
  void forgetIdle(const std::string& address, std::uint64_t id) {
    auto it = perAddress.find(address);
    if (it != perAddress.end()) it->second.idle.erase(id);
  }
};

// Empty and moved-from tickets hold no counts and return nothing. counts_ stays set here, so the
// ticket must be overwritten or destroyed next, or its place would be given back twice.
void ConnectionGate::Ticket::release() {
  if (!counts_) return;
  std::lock_guard<std::mutex> lock(counts_->mutex);
  --counts_->total;
  auto it = counts_->perAddress.find(address_);
  if (it != counts_->perAddress.end()) {
    if (idle_) it->second.idle.erase(idle_);
    if (--it->second.open == 0) counts_->perAddress.erase(it);
  }
  idle_ = 0;
}

// The list knows a socket by id, not by ticket, so its entry survives the move.
ConnectionGate::Ticket::Ticket(Ticket&& other) noexcept
    : counts_(std::move(other.counts_)), address_(std::move(other.address_)), idle_(other.idle_) {
  other.idle_ = 0;
}

ConnectionGate::Ticket& ConnectionGate::Ticket::operator=(Ticket&& other) noexcept {
  if (this != &other) {
    release();
    counts_ = std::move(other.counts_);
    address_ = std::move(other.address_);
    idle_ = other.idle_;
    other.idle_ = 0;
  }
  return *this;
}

ConnectionGate::Ticket::~Ticket() { release(); }

void ConnectionGate::Ticket::idle(std::function<bool()> close) {
  if (!counts_) return;
  std::lock_guard<std::mutex> lock(counts_->mutex);
  // Listing again replaces the old entry, and the new id puts the socket last in line for closing.
  if (idle_) counts_->forgetIdle(address_, idle_);
  auto it = counts_->perAddress.find(address_);
  if (it == counts_->perAddress.end()) return;
  idle_ = counts_->nextIdle++;
  it->second.idle.emplace(idle_, std::move(close));
}

void ConnectionGate::Ticket::busy() {
  if (!counts_ || !idle_) return;
  std::lock_guard<std::mutex> lock(counts_->mutex);
  counts_->forgetIdle(address_, idle_);
  idle_ = 0;
}

ConnectionGate::ConnectionGate(std::size_t maxConnections, std::size_t perAddress,
                               std::function<void(const std::string&)> log)
    : counts_(std::make_shared<GateCounts>()), max_(maxConnections), perAddress_(perAddress), log_(std::move(log)) {}

std::size_t ConnectionGate::open() const {
  std::lock_guard<std::mutex> lock(counts_->mutex);
  return counts_->total;
}

std::size_t ConnectionGate::idleCount(const std::string& address) const {
  std::lock_guard<std::mutex> lock(counts_->mutex);
  auto it = counts_->perAddress.find(address);
  return it == counts_->perAddress.end() ? 0 : it->second.idle.size();
}

ConnectionGate::Refusal ConnectionGate::admit(const std::string& address, std::int64_t nowMs, Ticket& ticket) {
  std::unique_lock<std::mutex> lock(counts_->mutex);
  Refusal why = Refusal::None;
  std::vector<std::function<bool()>> closing;
  if (counts_->total >= max_) {
    why = Refusal::Full;
  } else if (perAddress_ > 0) {
    auto it = counts_->perAddress.find(address);
    const std::size_t open = it == counts_->perAddress.end() ? 0 : it->second.open;
    // With a cap of 8, closing starts at 8 - 2 = 6 open sockets. The threshold is at least 1 for
    // any cap above 0, so reaching it means the entry exists and `it` can be used.
    if (open >= perAddress_ - perAddress_ / 4) {
      auto& idle = it->second.idle;
      while (!idle.empty() && closing.size() < kClosedPerAdmission) {
        // Off the list before it is asked: a socket that declines stays open but is not asked
        // again until it next goes idle.
        closing.push_back(std::move(idle.begin()->second));
        idle.erase(idle.begin());
      }
    }
    if (open >= perAddress_) why = Refusal::AddressFull;
  }
  lock.unlock();
  // The sessions close outside the lock: their tickets take it again. Over the cap an admission
  // goes ahead only for a socket closed, so the address is over only by sockets on their way out.
  bool closedOne = false;
  // The call stands left of the `||` so that an earlier success does not skip a later close.
  for (auto& close : closing) closedOne = (close && close()) || closedOne;
  if (why == Refusal::AddressFull && closedOne) why = Refusal::None;
  if (why == Refusal::None) {
    // The caps are not checked again after the unlocked stretch, so admissions must come one at a
    // time.
    lock.lock();
    ++counts_->total;
    ++counts_->perAddress[address].open;
    lock.unlock();
  }
  if (why != Refusal::None) {
    logOnce(why, nowMs);
    return why;
  }
  // Gives back any place the caller's ticket still held before its fields are overwritten.
  ticket = Ticket();
  ticket.counts_ = counts_;
  ticket.address_ = address;
  return Refusal::None;
}

void ConnectionGate::logOnce(Refusal why, std::int64_t nowMs) {
  std::int64_t& last = why == Refusal::Full ? loggedFullMs_ : loggedAddressMs_;
  // A negative time means never logged, so the first refusal of each kind passes; after that,
  // 59999 ms is too soon and 60000 is enough.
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
