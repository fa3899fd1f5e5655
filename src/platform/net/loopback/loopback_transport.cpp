#include "platform/net/loopback/loopback_transport.h"

#include "platform/net/loopback/loopback_server.h"

namespace platform {

LoopbackTransport::LoopbackTransport(LoopbackServer& server) : server_(server) {}

LoopbackTransport::~LoopbackTransport() { close(); }

void LoopbackTransport::open(const std::string&) {
  close();
  inbox_.clear();
  if (refusing_) {
    inbox_.emplace_back(TransportClose{TransportClose::Kind::Failure, 0, "connection refused"});
    return;
  }
  id_ = server_.attach(this);
  inbox_.emplace_back(LinkOpened{});
}

void LoopbackTransport::send(std::vector<std::uint8_t> message) {
  if (id_ == 0) return;
  ++sent_;  // handed to the link, whether or not it gets through
  if (blocked_) return;
  if (stalled_) {
    heldBytes_ += message.size();
    heldOut_.push_back(std::move(message));
    return;
  }
  deliverUp(message);
}

void LoopbackTransport::deliverUp(const std::vector<std::uint8_t>& message) {
  if (tap_) tap_(true, message.data(), message.size());
  server_.deliver(id_, message);
}

void LoopbackTransport::setStalled(bool stalled) {
  if (stalled_ == stalled) return;
  stalled_ = stalled;
  if (stalled) return;
  // What the service sent first, so that its answers to the held messages come after it.
  while (!heldIn_.empty()) {
    inbox_.push_back(std::move(heldIn_.front()));
    heldIn_.pop_front();
  }
  // The held messages go one by one: the service may close the link on any of them.
  while (!heldOut_.empty() && id_ != 0) {
    std::vector<std::uint8_t> message = std::move(heldOut_.front());
    heldOut_.pop_front();
    heldBytes_ -= message.size();
    deliverUp(message);
  }
  heldOut_.clear();
  heldBytes_ = 0;
}

void LoopbackTransport::close() {
  if (id_ != 0) {
    const ConnectionId id = id_;
    id_ = 0;
    // Over a dead link the service does not hear the close either; it times the connection out.
    server_.detach(id, !blocked_ && !stalled_);
  }
  inbox_.clear();
  heldIn_.clear();
  heldOut_.clear();
  heldBytes_ = 0;
}

void LoopbackTransport::breakLink() {
  if (id_ == 0) return;
  const ConnectionId id = id_;
  id_ = 0;
  server_.detach(id, true);
  inbox_.emplace_back(TransportClose{TransportClose::Kind::Failure, 0, "link broken"});
}

void LoopbackTransport::loseQuietly() {
  if (id_ == 0) return;
  const ConnectionId id = id_;
  id_ = 0;
  server_.detach(id, false);
  inbox_.emplace_back(TransportClose{TransportClose::Kind::Failure, 0, "network lost"});
}

void LoopbackTransport::push(Event event) {
  if (blocked_) return;
  if (stalled_) return heldIn_.push_back(std::move(event));
  inbox_.push_back(std::move(event));
}

void LoopbackTransport::poll() {
  deliverLinkEvents(inbox_, sink_, [this](const std::vector<std::uint8_t>& m) {
    ++received_;
    if (tap_) tap_(false, m.data(), m.size());
  });
}

}  // namespace platform
