#pragma once
#include <deque>
#include <functional>
#include <variant>

#include "platform/net/client/net_transport.h"
#include "platform/net/loopback/link_events.h"
#include "platform/net/room_core/service_output.h"

namespace platform {

class LoopbackServer;

// A phone's connection to a LoopbackServer. Besides the transport itself it can imitate a bad
// network: a blocked link silently loses everything both ways, a stalled one holds everything
// both ways and lets it all through, in order, when it moves again (a TCP connection through a
// lift), a broken one fails at once.
class LoopbackTransport : public NetTransport {
 public:
  explicit LoopbackTransport(LoopbackServer& server);
  ~LoopbackTransport() override;

  void setSink(TransportSink* sink) override { sink_ = sink; }
  void open(const std::string& url) override;
  void send(std::vector<std::uint8_t> message) override;
  void close() override;
  std::size_t bufferedAmount() const override { return heldBytes_; }
  void poll() override;

  // While blocked nothing arrives on either side, as when a phone drops off the network.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  // While stalled what the phone sends waits in the transport (bufferedAmount) and what the
  // service sends waits on the way; unstalling delivers both, in order.
  void setStalled(bool stalled);
  // The link fails now: the service hears of it and the phone gets a network failure.
  void breakLink();
  // The phone's side fails now (its network went away); the service hears nothing and keeps
  // its side until the heartbeat times it out.
  void loseQuietly();
  // While refusing, every open fails at once (no route to the service).
  void setRefusing(bool refusing) { refusing_ = refusing; }
  bool isOpen() const { return id_ != 0; }
  // Something waits for the phone's next poll (what a page's socket events would wake it for).
  bool hasNews() const { return !inbox_.empty(); }
  // Sends raw bytes as one message, bypassing the client (for tests of bad input).
  void sendRaw(const std::vector<std::uint8_t>& message) { send(message); }
  // Messages that went out and came in on this link, to see the batching.
  int sentMessages() const { return sent_; }
  int receivedMessages() const { return received_; }
  // Sees each message as it reaches the service (up) and as it reaches the phone (down), for
  // measurements of what a link carries.
  using Tap = std::function<void(bool up, const std::uint8_t* data, std::size_t size)>;
  void setTap(Tap tap) { tap_ = std::move(tap); }

 private:
  friend class LoopbackServer;
  using Event = LinkEvent;
  void push(Event event);
  void deliverUp(const std::vector<std::uint8_t>& message);

  LoopbackServer& server_;
  TransportSink* sink_ = nullptr;
  ConnectionId id_ = 0;
  bool blocked_ = false;
  bool stalled_ = false;
  bool refusing_ = false;
  std::deque<std::vector<std::uint8_t>> heldOut_;
  std::size_t heldBytes_ = 0;
  std::deque<Event> heldIn_;
  int sent_ = 0;
  int received_ = 0;
  std::deque<Event> inbox_;
  Tap tap_;
};

}  // namespace platform
