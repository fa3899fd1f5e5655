#include "room_host.h"

#include <algorithm>
#include <boost/asio/post.hpp>

#include "room_socket.h"

namespace server {

RoomHost::RoomHost(boost::asio::io_context& io, platform::RoomServiceConfig config, platform::NetClock clock,
                   std::int64_t tickMs, std::int64_t flushMs, std::function<void(const std::string&)> log)
    : io_(io), clock_(clock ? std::move(clock) : platform::steadyNetClock()), tickMs_(tickMs), flushMs_(flushMs),
      service_(config, *this), timer_(io), flushTimer_(io) {
  service_.setLog(std::move(log));
}

RoomHost::~RoomHost() = default;

platform::ConnectionId RoomHost::attach(std::weak_ptr<RoomSocket> socket, const std::string& address) {
  const platform::ConnectionId id = service_.open(clock_(), address);
  if (id == 0) return 0;
  sockets_[id] = std::move(socket);
  return id;
}

void RoomHost::received(platform::ConnectionId id, const std::uint8_t* data, std::size_t size) {
  service_.receive(id, data, size, clock_());
  scheduleFlush();
}

void RoomHost::ended(platform::ConnectionId id) {
  if (sockets_.erase(id) == 0) return;
  service_.closed(id, clock_());
  scheduleFlush();
}

void RoomHost::start() { tick(); }

void RoomHost::shutdown() {
  stopped_ = true;
  timer_.cancel();
  flushTimer_.cancel();
  service_.closeAll(platform::CloseCode::GoingAway, "server shutting down");
  service_.flush();
}

void RoomHost::sendMessage(platform::ConnectionId id, std::vector<std::uint8_t> message) {
  auto it = sockets_.find(id);
  if (it == sockets_.end()) return;
  if (auto socket = it->second.lock()) socket->send(std::move(message));
}

void RoomHost::closeConnection(platform::ConnectionId id, platform::CloseCode code, const std::string& reason) {
  auto it = sockets_.find(id);
  if (it == sockets_.end()) return;
  auto socket = it->second.lock();
  sockets_.erase(it);
  if (socket) socket->closeWith(static_cast<std::uint16_t>(code), reason);
}

void RoomHost::scheduleFlush() {
  if (flushPosted_ || stopped_) return;
  flushPosted_ = true;
  if (flushMs_ <= 0) {
    // Runs after the handlers that are ready now, so everything this turn received goes out together.
    boost::asio::post(io_, [this] {
      flushPosted_ = false;
      service_.flush();
    });
    return;
  }
  armFlush(clock_() + flushMs_);
}

void RoomHost::armFlush(std::int64_t dueMs) {
  flushTimer_.expires_after(std::chrono::milliseconds(std::max<std::int64_t>(dueMs - clock_(), 0)));
  flushTimer_.async_wait([this](const boost::system::error_code& ec) {
    if (ec || stopped_) {
      flushPosted_ = false;
      return;
    }
    const std::int64_t next = service_.flushDue(clock_(), flushMs_);
    if (next < 0) {
      flushPosted_ = false;
      return;
    }
    armFlush(next);
  });
}

void RoomHost::tick() {
  if (stopped_) return;
  service_.tick(clock_());
  service_.flush();
  timer_.expires_after(std::chrono::milliseconds(tickMs_));
  timer_.async_wait([this](const boost::system::error_code& ec) {
    if (!ec) tick();
  });
}

}  // namespace server
