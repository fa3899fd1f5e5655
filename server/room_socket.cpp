/*
 * Runs one WebSocket through Beast's asynchronous calls, with a read loop that hands messages to
 * the host and a write chain that drains a queue. Each pending handler holds a shared pointer to
 * the socket, which keeps it alive until the last one has run. A close waits for the queue to
 * empty, and the failures and timeouts all lead to end(), which shuts the socket.
 */
#include "room_socket.h"

#include "platform/net/wire_limits.h"
#include "room_host.h"

namespace server {

RoomSocket::RoomSocket(beast::tcp_stream&& stream, RoomHost& host, std::string address, ConnectionGate::Ticket ticket)
    : ws_(std::move(stream)), host_(host), address_(std::move(address)), ticket_(std::move(ticket)),
      closeTimer_(ws_.get_executor()) {}

RoomSocket::~RoomSocket() = default;

void RoomSocket::start(http::request<http::string_body> upgrade) {
  // The WebSocket stream has its own timeouts, set next; the timer of the TCP stream beneath must
  // be off so the two do not conflict.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::seconds(10);
  timeouts.idle_timeout = websocket::stream_base::none();  // the room service has its own heartbeat
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(http::field::server, "pilorin"); }));
  ws_.binary(true);
  ws_.auto_fragment(false);
  ws_.read_message_max(platform::wire::kMaxClientMessageBytes);
  auto request = std::make_shared<http::request<http::string_body>>(std::move(upgrade));
  ws_.async_accept(*request, [self = shared_from_this(), request](beast::error_code ec) {
    if (ec) return self->end();
    beast::error_code ignored;
    beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
    self->id_ = self->host_.attach(self->weak_from_this(), self->address_);
    if (self->id_ == 0) {
      self->closeWith(static_cast<std::uint16_t>(websocket::close_code::policy_error), "too many connections from your address");
    }
    // Reading goes on even after a refusal: closing_ is set by then, so messages are dropped, and
    // the loop notices when the peer is gone.
    self->readNext();
  });
}

void RoomSocket::readNext() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->end();  // closed, broken, or a frame Beast refused (it sent the close)
    if (!self->closing_) {
      if (!self->ws_.got_binary()) {
        self->host_.ended(self->id_);
        self->closeWith(static_cast<std::uint16_t>(websocket::close_code::bad_payload), "binary messages only");
      } else {
        const auto data = self->buffer_.cdata();
        // The pointer is good only until the consume below, which empties the buffer so that the
        // next read starts a new message.
        self->host_.received(self->id_, static_cast<const std::uint8_t*>(data.data()), data.size());
      }
    }
    self->buffer_.consume(self->buffer_.size());
    // The calls into the host may have ended this socket meanwhile.
    if (!self->ended_) self->readNext();
  });
}

void RoomSocket::send(std::vector<std::uint8_t> message) {
  if (ended_ || closing_) return;
  // Counts the message being written too, as its size comes off only when the write completes.
  backlog_ += message.size();
  if (backlog_ > kMaxBacklogBytes) {
    // It does not read: drop it rather than hold ever more for it.
    host_.ended(id_);
    return end();
  }
  queue_.push_back(std::move(message));
  if (!writing_) writeNext();
}

void RoomSocket::writeNext() {
  writing_ = true;
  // One write runs at a time, and its message stays at the front until it is done. Appending to a
  // deque leaves references to its elements valid, so send() may queue more meanwhile.
  ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    if (ec) return self->end();
    self->backlog_ -= self->queue_.front().size();
    self->queue_.pop_front();
    if (!self->queue_.empty()) return self->writeNext();
    if (self->closing_) self->sendClose();
  });
}

void RoomSocket::closeWith(std::uint16_t code, const std::string& reason) {
  if (ended_ || closing_) return;
  // A close reason must fit a control frame (123 bytes).
  const std::string shortReason = reason.substr(0, 120);
  closing_.emplace(static_cast<websocket::close_code>(code), beast::string_view(shortReason));
  // The five seconds cover both the rest of the queue and the peer's answer.
  closeTimer_.expires_after(std::chrono::seconds(5));
  closeTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->end();  // the peer never completed the close
  });
  // With no write running the queue is empty, so the close can go now; otherwise writeNext() sends
  // it after the last message.
  if (!writing_) sendClose();
}

void RoomSocket::sendClose() {
  ws_.async_close(*closing_, [self = shared_from_this()](beast::error_code ec) {
    if (ec) self->end();
  });
}

void RoomSocket::end() {
  if (ended_) return;
  // Set before anything else, so that a nested call returns at once. Closing the socket makes
  // pending operations fail, and their handlers find the work done.
  ended_ = true;
  closeTimer_.cancel();
  if (id_ != 0) host_.ended(id_);
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

}  // namespace server
