#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/net/room_core/room_service.h"
#include "platform/net/wire/net_clock.h"

namespace platform {

class LoopbackTransport;

// The room service in the same process, without sockets: phones connect through transports made
// here. A message a phone sends is handled at once and what the service answers waits in each
// receiver's transport until that phone polls. For tests and offline tools.
class LoopbackServer : private ServiceOutput {
 public:
  explicit LoopbackServer(RoomServiceConfig config = {}, NetClock clock = steadyNetClock());
  ~LoopbackServer() override;

  std::unique_ptr<LoopbackTransport> makeTransport();
  // Runs the service's time-outs and seat expiry at the clock's time.
  void tick();
  RoomService& service() { return service_; }
  std::int64_t now() const { return clock_(); }

 private:
  friend class LoopbackTransport;
  ConnectionId attach(LoopbackTransport* transport);
  void detach(ConnectionId id, bool tellService);
  void deliver(ConnectionId id, const std::vector<std::uint8_t>& message);
  void sendMessage(ConnectionId id, const std::vector<std::uint8_t>& message) override;
  void closeConnection(ConnectionId id, CloseCode code, const std::string& reason) override;

  NetClock clock_;
  RoomService service_;
  std::unordered_map<ConnectionId, LoopbackTransport*> endpoints_;
};

}  // namespace platform
