#pragma once
#include <memory>

#include "platform/net/client/net_transport.h"

namespace boost::asio {
class io_context;
}

namespace platform {

// The native WebSocket client (Boost.Beast over TCP), for ws:// addresses.
// Either it owns its event loop, which poll() runs without blocking, or it shares a loop that
// its owner runs (many bots on one thread); then poll() does nothing.
class BeastTransport : public NetTransport {
 public:
  BeastTransport();
  explicit BeastTransport(boost::asio::io_context& shared);
  ~BeastTransport() override;

  void setSink(TransportSink* sink) override;
  void open(const std::string& url) override;
  void send(std::vector<std::uint8_t> message) override;
  void close() override;
  std::size_t bufferedAmount() const override;
  void poll() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
