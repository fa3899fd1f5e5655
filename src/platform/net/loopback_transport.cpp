/*
 * Stands in for a socket by handing messages straight to a LoopbackServer and queueing what comes
 * back. send() runs the service before it returns, while sinks are called from poll() alone. id_
 * is nonzero while the link is up.
 */
#include "platform/net/loopback_transport.h"

#include "platform/net/loopback_server.h"

namespace platform {

LoopbackTransport::LoopbackTransport(LoopbackServer& server) : server_(server) {}

LoopbackTransport::~LoopbackTransport() { close(); }

void LoopbackTransport::open(const std::string&) {
  close();
  inbox_.clear();
  id_ = server_.attach(this);
  inbox_.emplace_back(Opened{});
}

void LoopbackTransport::send(std::vector<std::uint8_t> message) {
  if (id_ == 0 || blocked_) return;
  ++sent_;
  server_.deliver(id_, message);
}

void LoopbackTransport::close() {
  if (id_ != 0) {
    const ConnectionId id = id_;
    id_ = 0;
    // Over a dead link the service does not hear the close either; it times the connection out.
    server_.detach(id, !blocked_);
  }
  inbox_.clear();
}

void LoopbackTransport::breakLink() {
  if (id_ == 0) return;
  const ConnectionId id = id_;
  id_ = 0;
  server_.detach(id, true);
  // Added behind what had already arrived, so the phone still gets those messages before the
  // failure.
  inbox_.emplace_back(TransportClose{TransportClose::Kind::Failure, 0, "link broken"});
}

void LoopbackTransport::push(Event event) {
  // Lost for good: unblocking later does not bring it back.
  if (blocked_) return;
  inbox_.push_back(std::move(event));
}

void LoopbackTransport::poll() {
  while (!inbox_.empty()) {
    // Moved out first, because the sink may call close(), which empties the inbox while this event
    // is in use.
    Event e = std::move(inbox_.front());
    inbox_.pop_front();
    if (!sink_) continue;
    if (std::holds_alternative<Opened>(e)) {
      sink_->transportOpened();
    } else if (auto* m = std::get_if<std::vector<std::uint8_t>>(&e)) {
      ++received_;
      sink_->transportMessage(m->data(), m->size());
    } else {
      sink_->transportClosed(std::get<TransportClose>(e));
    }
  }
}

}  // namespace platform
