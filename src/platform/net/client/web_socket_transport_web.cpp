/*
 * Carries a web build's socket: small JavaScript functions reach the page's bridge, and the class
 * holds the handle of one socket, with 0 for none. Sending and closing go straight through, while
 * poll() peeks at an event for its size, makes room in buffer_ and then takes its bytes.
 */
#include <emscripten.h>

#include <string>

#include "platform/net/client/web_socket_transport.h"

// The bridge's side is web/net_socket.mjs; the event types match its NetEvent.
// clang-format off
EM_JS(int, pilorin_net_open, (const char* url), {
  var bridge = globalThis.pilorinNetSocket;
  if (!bridge) return 0;
  return bridge.open(UTF8ToString(url));
});

// slice copies the bytes out of the heap, as the vector behind them is freed once the transport's
// send returns.
EM_JS(void, pilorin_net_send, (int handle, const unsigned char* data, int size), {
  globalThis.pilorinNetSocket.send(handle, HEAPU8.slice(data, data + size));
});

EM_JS(int, pilorin_net_buffered, (int handle), {
  return globalThis.pilorinNetSocket.buffered(handle);
});

EM_JS(void, pilorin_net_close, (int handle), {
  globalThis.pilorinNetSocket.close(handle);
});

// The size of the next event's bytes, or -1 when there is none; its type and code go to info.
EM_JS(int, pilorin_net_peek, (int handle, int* info), {
  var e = globalThis.pilorinNetSocket.peek(handle);
  if (!e) return -1;
  HEAP32[info >> 2] = e.type;
  HEAP32[(info >> 2) + 1] = e.code | 0;
  return e.bytes ? e.bytes.length : 0;
});

// `out` must have room for the size that peek gave for this same event.
EM_JS(void, pilorin_net_take, (int handle, unsigned char* out), {
  var e = globalThis.pilorinNetSocket.take(handle);
  if (e && e.bytes && e.bytes.length) HEAPU8.set(e.bytes, out);
});
// clang-format on

namespace platform {

namespace {
enum EventType { kOpen = 1, kMessage = 2, kClosed = 3, kFailure = 4 };
}

WebSocketTransport::~WebSocketTransport() { close(); }

void WebSocketTransport::open(const std::string& url) {
  close();
  handle_ = pilorin_net_open(url.c_str());
  // Without a bridge the sink hears of the failure inside open(), not at the next poll.
  if (handle_ == 0 && sink_) sink_->transportClosed(TransportClose{TransportClose::Kind::Failure, 0, "no socket bridge"});
}

void WebSocketTransport::send(std::vector<std::uint8_t> message) {
  if (handle_ != 0) pilorin_net_send(handle_, message.data(), static_cast<int>(message.size()));
}

std::size_t WebSocketTransport::bufferedAmount() const {
  if (handle_ == 0) return 0;
  const int bytes = pilorin_net_buffered(handle_);
  return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

void WebSocketTransport::close() {
  if (handle_ == 0) return;
  pilorin_net_close(handle_);
  handle_ = 0;
}

void WebSocketTransport::poll() {
  int info[2] = {0, 0};
  // Tested anew each round, because the sink may close the socket or open another during a call.
  while (handle_ != 0) {
    const int size = pilorin_net_peek(handle_, info);
    if (size < 0) return;
    buffer_.resize(static_cast<std::size_t>(size));
    pilorin_net_take(handle_, buffer_.data());
    // The event is already taken, so without a sink it is dropped and the loop moves on.
    if (!sink_) continue;
    switch (info[0]) {
      case kOpen:
        sink_->transportOpened();
        break;
      case kMessage:
        sink_->transportMessage(buffer_.data(), buffer_.size());
        break;
      case kClosed:
      case kFailure: {
        // The handle is cleared before the sink is told, so an open() from inside transportClosed
        // starts a new socket that is not closed by mistake. The return leaves that socket's
        // events for the next poll.
        const int handle = handle_;
        handle_ = 0;
        pilorin_net_close(handle);
        const auto kind = info[0] == kClosed ? TransportClose::Kind::Remote : TransportClose::Kind::Failure;
        sink_->transportClosed(TransportClose{kind, info[1], std::string(buffer_.begin(), buffer_.end())});
        return;
      }
      default:
        break;
    }
  }
}

}  // namespace platform
