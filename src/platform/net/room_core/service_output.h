#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using ConnectionId = std::uint64_t;

// WebSocket close codes the service uses.
enum class CloseCode : std::uint16_t {
  Normal = 1000,
  GoingAway = 1001,
  ProtocolError = 1002,
  PolicyViolation = 1008,
  TooBig = 1009,
};

// Where the room service sends its messages: the server's sessions or the in-process loopback.
class ServiceOutput {
 public:
  virtual ~ServiceOutput() = default;
  // The message is the service's buffer, reused for the next one: copy what must outlive the call.
  virtual void sendMessage(ConnectionId id, const std::vector<std::uint8_t>& message) = 0;
  // The service has dropped the connection: send what was handed over before, then close it.
  virtual void closeConnection(ConnectionId id, CloseCode code, const std::string& reason) = 0;
};

}  // namespace platform
