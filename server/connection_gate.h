#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace server {

// Counts the server's open client sockets, in all and per client address, so that no one address
// can take every descriptor and the server keeps a few for answering: a connection over either
// cap is accepted, told why, and closed. A cap that bites is logged, at most once a minute each.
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

   private:
    friend class ConnectionGate;
    std::shared_ptr<struct GateCounts> counts_;
    std::string address_;
  };

  // perAddress 0: no cap per address (behind a proxy, every socket is the proxy's).
  ConnectionGate(std::size_t maxConnections, std::size_t perAddress, std::function<void(const std::string&)> log);
  // A ticket, or why not. nowMs only spaces out the log lines.
  Refusal admit(const std::string& address, std::int64_t nowMs, Ticket& ticket);
  std::size_t open() const;
  std::size_t maxConnections() const { return max_; }

 private:
  void logOnce(Refusal why, std::int64_t nowMs);
  std::shared_ptr<struct GateCounts> counts_;
  std::size_t max_, perAddress_;
  std::function<void(const std::string&)> log_;
  std::int64_t loggedFullMs_ = -1, loggedAddressMs_ = -1;
};

}  // namespace server
