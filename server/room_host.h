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
// messages to the service and sends what the service queued, one message per recipient per
// flush however many senders it heard from. With a flush window of N ms, a recipient's records
// gather for N ms from the first one before they leave as one message: a phone hears its four
// table mates in one message instead of four, which bounds the sends (and the kernel's work for
// each) at the cost of at most N ms. One server-wide timer follows the oldest waiting
// recipient, so recipients fall due spread over time instead of all in one burst.
// A window of 0 flushes at the end of each turn of the loop.
class RoomHost : private platform::ServiceOutput {
 public:
  RoomHost(boost::asio::io_context& io, platform::RoomServiceConfig config, platform::NetClock clock,
           std::int64_t tickMs, std::int64_t flushMs, std::function<void(const std::string&)> log);
  ~RoomHost() override;

  // 0 when the client's address already holds its share of room connections.
  platform::ConnectionId attach(std::weak_ptr<RoomSocket> socket, const std::string& address);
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
  void armFlush(std::int64_t dueMs);
  void tick();

  boost::asio::io_context& io_;
  platform::NetClock clock_;
  std::int64_t tickMs_;
  std::int64_t flushMs_;
  platform::RoomService service_;
  boost::asio::steady_timer timer_;
  boost::asio::steady_timer flushTimer_;
  std::unordered_map<platform::ConnectionId, std::weak_ptr<RoomSocket>> sockets_;
  bool flushPosted_ = false;
  bool stopped_ = false;
};

}  // namespace server
