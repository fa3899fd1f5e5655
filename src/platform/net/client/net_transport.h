#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How a transport's connection ended.
struct TransportClose {
  enum class Kind { Remote, Failure };
  Kind kind = Kind::Failure;
  int code = 0;        // the WebSocket close code when the peer closed
  std::string reason;  // the peer's close reason, or what failed
};

// What a transport reports. Called on the thread that runs the transport's I/O (inside
// NetTransport::poll(), or inside the run of a shared event loop), never concurrently.
class TransportSink {
 public:
  virtual ~TransportSink() = default;
  virtual void transportOpened() = 0;
  virtual void transportMessage(const std::uint8_t* data, std::size_t size) = 0;
  virtual void transportClosed(const TransportClose& close) = 0;
};

// One binary WebSocket connection at a time. open() may be called again after the connection
// ended. After close() the sink hears nothing more of that connection.
class NetTransport {
 public:
  virtual ~NetTransport() = default;
  virtual void setSink(TransportSink* sink) = 0;
  virtual void open(const std::string& url) = 0;
  virtual void send(std::vector<std::uint8_t> message) = 0;
  virtual void close() = 0;
  // Bytes handed to send() that have not left this phone yet (the socket's own buffer), so that
  // a client can gather its records instead of piling messages up behind a stalled link.
  virtual std::size_t bufferedAmount() const = 0;
  // Runs pending I/O without blocking and reports what happened to the sink.
  virtual void poll() = 0;
};

}  // namespace platform
