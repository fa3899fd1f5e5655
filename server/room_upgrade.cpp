/*
 * Lets Beast answer the WebSocket handshake, then strips its stream away and hands the bare
 * descriptor to the room host. The object lives only as long as the accept handler that holds it.
 */
#include "room_upgrade.h"

#include "room_host.h"

namespace server {

RoomUpgrade::RoomUpgrade(beast::tcp_stream&& stream, RoomHost& rooms, std::string address, ConnectionGate::Ticket ticket)
    : ws_(std::move(stream)), rooms_(rooms), address_(std::move(address)), ticket_(std::move(ticket)) {}

// The request and early bytes are members because the accept finishes after this returns. The
// early bytes bypass Beast and travel on with the socket.
void RoomUpgrade::start(http::request<http::string_body> request, std::vector<std::uint8_t> alreadyRead) {
  request_ = std::move(request);
  alreadyRead_ = std::move(alreadyRead);
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::seconds(10);
  timeouts.idle_timeout = websocket::stream_base::none();  // the room service has its own heartbeat
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(http::field::server, "pilorin"); }));
  ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return;  // refused or timed out: the stream closes with this object
    beast::error_code ignored;
    tcp::socket socket = beast::get_lowest_layer(self->ws_).release_socket();
    // release() gives up the descriptor without closing it, so destroying the local socket leaves
    // the connection open for its new owner.
    const int fd = socket.release(ignored);
    if (ignored || fd < 0) return;
    self->rooms_.adopt(fd, std::move(self->alreadyRead_), std::move(self->address_), std::move(self->ticket_));
  });
}

}  // namespace server
