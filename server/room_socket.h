#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection_gate.h"
#include "platform/net/service_output.h"
#include "server_beast.h"

namespace server {

class RoomHost;

// One phone's WebSocket on /rooms: binary messages only, each at most the client message limit,
// handed whole to the room host; the host's messages are written in order. A peer that does not
// read what it is sent is dropped once its backlog passes kMaxBacklogBytes.
class RoomSocket : public std::enable_shared_from_this<RoomSocket> {
 public:
  static constexpr std::size_t kMaxBacklogBytes = 1024 * 1024;

  // `address` is the client's, for the room service's per-address budgets; the ticket keeps the
  // socket counted until it closes.
  RoomSocket(beast::tcp_stream&& stream, RoomHost& host, std::string address, ConnectionGate::Ticket ticket);
  ~RoomSocket();
  void start(http::request<http::string_body> upgrade);
  void send(std::vector<std::uint8_t> message);
  // Sends what is queued, then the close frame with the code and reason.
  void closeWith(std::uint16_t code, const std::string& reason);

 private:
  void readNext();
  void writeNext();
  void sendClose();
  void end();

  websocket::stream<beast::tcp_stream> ws_;
  RoomHost& host_;
  std::string address_;
  ConnectionGate::Ticket ticket_;
  beast::flat_buffer buffer_;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::size_t backlog_ = 0;
  platform::ConnectionId id_ = 0;
  bool writing_ = false;
  bool ended_ = false;
  std::optional<websocket::close_reason> closing_;
  asio::steady_timer closeTimer_;
};

}  // namespace server
