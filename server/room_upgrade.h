#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection_gate.h"
#include "server_beast.h"

namespace server {

class RoomHost;

// The upgrade of an HTTP connection to a WebSocket on /rooms: Beast checks the request and
// answers the handshake (within a time-out), then the socket leaves Beast for a room worker,
// with any bytes the client sent after its request.
class RoomUpgrade : public std::enable_shared_from_this<RoomUpgrade> {
 public:
  // `address` is the client's, for the room service's per-address budgets; the ticket keeps the
  // socket counted until it closes, wherever it goes.
  RoomUpgrade(beast::tcp_stream&& stream, RoomHost& rooms, std::string address, ConnectionGate::Ticket ticket);
  void start(http::request<http::string_body> request, std::vector<std::uint8_t> alreadyRead);

 private:
  websocket::stream<beast::tcp_stream> ws_;
  RoomHost& rooms_;
  std::string address_;
  ConnectionGate::Ticket ticket_;
  http::request<http::string_body> request_;
  std::vector<std::uint8_t> alreadyRead_;
};

}  // namespace server
