#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace server {

// Counts the server's open client sockets, in all and per client address, so that no one address
// can take every descriptor and the server keeps a few for answering: a connection over either
// cap is accepted, told why, and closed. A cap that bites is logged, at most once a minute each.
//
// Many phones share one address behind a carrier's NAT, so the per-address cap sits far above
// what several families need, and an address near it gets room by closing its own idle HTTP
// sockets, the longest idle first: kept-alive ones between requests and fresh ones that have
// sent nothing yet (a browser opens a new one at no cost). A socket in the middle of a request,
// and a room connection, is never closed for this. A phone's socket waits for its request a
// round trip at most, so it is closed only when its address has opened more sockets in that time
// than it holds idle ones.
class ConnectionGate {
 public:
  enum class Refusal { None, Full, AddressFull };

  // Held for as long as the socket is open; gives its place back when destroyed.
  class Ticket {
   public:
    Ticket() = default;
    Ticket(Ticket&& other) noexcept;
    Ticket& operator=(Ticket&& other) noexcept;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket();
    const std::string& address() const { return address_; }
    // The socket waits for a request. Near its address's cap the gate may call `close` (on the
    // thread that admits sockets, the HTTP thread) and forget it; `close` returns false, and
    // keeps the socket, if a request has begun meanwhile. busy() or the ticket's end takes it
    // off the list.
    void idle(std::function<bool()> close);
    void busy();

   private:
    friend class ConnectionGate;
    void release();
    std::shared_ptr<struct GateCounts> counts_;
    std::string address_;
    std::uint64_t idle_ = 0;
  };

  // perAddress 0: no cap per address (behind a proxy, every socket is the proxy's). An address
  // closes its idle sockets from three quarters of perAddress on.
  ConnectionGate(std::size_t maxConnections, std::size_t perAddress, std::function<void(const std::string&)> log);
  // A ticket, or why not. nowMs also spaces out the log lines.
  Refusal admit(const std::string& address, std::int64_t nowMs, Ticket& ticket);
  std::size_t open() const;
  // Idle sockets of `address` on the gate's list.
  std::size_t idleCount(const std::string& address) const;
  std::size_t maxConnections() const { return max_; }

  // Idle sockets closed for one admission: one, so that near its cap an address stays where it
  // is and keeps its pool of idle sockets, whose youngest (a phone's, about to send its request)
  // are the last to go.
  static constexpr std::size_t kClosedPerAdmission = 1;

 private:
  void logOnce(Refusal why, std::int64_t nowMs);
  std::shared_ptr<struct GateCounts> counts_;
  std::size_t max_, perAddress_;
  std::function<void(const std::string&)> log_;
  std::int64_t loggedFullMs_ = -1, loggedAddressMs_ = -1;
};

}  // namespace server
