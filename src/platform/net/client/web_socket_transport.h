#pragma once
#include <cstdint>
#include <vector>

#include "platform/net/client/net_transport.h"

namespace platform {

// The browser's WebSocket, through the page's bridge (web/net_socket.mjs installs it as
// globalThis.pilorinNetSocket). The bridge only queues what the socket reports; poll() pulls
// it into the game, so nothing reaches the game between frames. A relative address such as
// "/rooms" is taken on the page's own host (wss: on https pages).
class WebSocketTransport : public NetTransport {
 public:
  WebSocketTransport() = default;
  ~WebSocketTransport() override;

  void setSink(TransportSink* sink) override { sink_ = sink; }
  void open(const std::string& url) override;
  void send(std::vector<std::uint8_t> message) override;
  void close() override;
  std::size_t bufferedAmount() const override;
  void poll() override;

 private:
  TransportSink* sink_ = nullptr;
  int handle_ = 0;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace platform
