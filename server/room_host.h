#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/net_clock.h"
#include "platform/net/room_service.h"

namespace server {

class RoomSocket;

// Connects the room service to the WebSocket sessions on one event loop: hands each session's
// messages to the service and, once per turn of the loop, sends what the service queued, so
// each recipient gets one message per turn however many senders it heard from.
class RoomHost : private platform::ServiceOutput {
 public:
  RoomHost(boost::asio::io_context& io, platform::RoomServiceConfig config, platform::NetClock clock,
           std::int64_t tickMs, std::function<void(const std::string&)> log);
  ~RoomHost() override;

  platform::ConnectionId attach(std::weak_ptr<RoomSocket> socket);
  void received(platform::ConnectionId id, const std::uint8_t* data, std::size_t size);
  // The session ended (peer gone, socket error, or a close the service asked for).
  void ended(platform::ConnectionId id);
  void start();
  // Closes every room connection with "going away" and stops the ticks.
  void shutdown();
  platform::RoomService& service() { return service_; }
  std::size_t sessionCount() const { return sockets_.size(); }

 private:
  void sendMessage(platform::ConnectionId id, std::vector<std::uint8_t> message) override;
  void closeConnection(platform::ConnectionId id, platform::CloseCode code, const std::string& reason) override;
  void scheduleFlush();
  void tick();

  boost::asio::io_context& io_;
  platform::NetClock clock_;
  std::int64_t tickMs_;
  platform::RoomService service_;
  boost::asio::steady_timer timer_;
  std::unordered_map<platform::ConnectionId, std::weak_ptr<RoomSocket>> sockets_;
  bool flushPosted_ = false;
  bool stopped_ = false;
};

}  // namespace server
