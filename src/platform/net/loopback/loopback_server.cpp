/*
 * Joins in-process phones to one room service: endpoints_ finds the transport for each connection,
 * calls from transports go into service_, and its answers come back through sendMessage and
 * closeConnection. The service is flushed after a tick, a message or a reported close.
 */
#include "platform/net/loopback/loopback_server.h"

#include "platform/net/loopback/loopback_transport.h"

namespace platform {

LoopbackServer::LoopbackServer(RoomServiceConfig config, NetClock clock)
    : clock_(clock ? std::move(clock) : steadyNetClock()), service_(config, *this) {}

LoopbackServer::~LoopbackServer() {
  // With id 0, a transport that outlives the server no longer calls into it on send or close.
  for (auto& [id, t] : endpoints_) t->id_ = 0;
}

std::unique_ptr<LoopbackTransport> LoopbackServer::makeTransport() {
  return std::make_unique<LoopbackTransport>(*this);
}

void LoopbackServer::tick() {
  service_.tick(clock_());
  service_.flush();
}

ConnectionId LoopbackServer::attach(LoopbackTransport* transport) {
  const ConnectionId id = service_.open(clock_());
  endpoints_[id] = transport;
  return id;
}

// Without tellService the service still counts the phone as connected until it times it out.
void LoopbackServer::detach(ConnectionId id, bool tellService) {
  endpoints_.erase(id);
  if (tellService) {
    service_.closed(id, clock_());
    service_.flush();
  }
}

void LoopbackServer::deliver(ConnectionId id, const std::vector<std::uint8_t>& message) {
  service_.receive(id, message.data(), message.size(), clock_());
  service_.flush();
}

void LoopbackServer::sendMessage(ConnectionId id, const std::vector<std::uint8_t>& message) {
  auto it = endpoints_.find(id);
  if (it != endpoints_.end()) it->second->push(message);
}

void LoopbackServer::closeConnection(ConnectionId id, CloseCode code, const std::string& reason) {
  auto it = endpoints_.find(id);
  if (it == endpoints_.end()) return;
  LoopbackTransport* t = it->second;
  // Entry and id go before the push, so the transport's own close() later does not detach a second
  // time.
  endpoints_.erase(it);
  t->id_ = 0;
  t->push(TransportClose{TransportClose::Kind::Remote, static_cast<int>(code), reason});
}

}  // namespace platform
