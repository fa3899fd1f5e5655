/*
 * Carries binary messages over one WebSocket connection at a time. Each attempt is its own shared
 * object that resolves, connects, shakes hands and then reads in a loop, each step started by the
 * handler of the one before, while writes run beside it from a queue. Events reach the sink from
 * these handlers, so only while the event loop runs. A failure at any step goes through one report
 * that the sink hears at most once. Opening again first lets go of the old attempt, whose
 * remaining handlers finish without a sink.
 */
#include "platform/net/client/beast_transport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <optional>

#include "platform/net/client/ws_url.h"
#include "platform/net/wire/wire_limits.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// One connection attempt. Handlers keep it alive; `sink` is cleared when the transport lets go
// of it, after which nothing more is reported.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::io_context& io, TransportSink* sink) : resolver_(io), ws_(io), sink_(sink) {}

  void start(const WsUrl& url) {
    url_ = url;
    // Set before the lookup, so time spent resolving is taken from what is left for the connect.
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
    resolver_.async_resolve(url_.host, url_.port, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type results) {
      if (ec) return self->fail("resolve: " + ec.message());
      self->connect(results);
    });
  }

  // Reported from the event loop like every other failure, never inside open().
  void failLater(std::string what) {
    asio::post(ws_.get_executor(), [self = shared_from_this(), what] { self->fail(what); });
  }

  void send(std::vector<std::uint8_t> message) {
    // Messages given before the handshake is done, or after letting go, are dropped rather than
    // queued.
    if (!open_ || closing_) return;
    queuedBytes_ += message.size();
    queue_.push_back(std::move(message));
    // The stream allows one write at a time. A size of 1 means none is running; otherwise the
    // running write's handler takes this message in its turn.
    if (queue_.size() == 1) writeNext();
  }

  // The write queue, the message being written included.
  std::size_t queuedBytes() const { return queuedBytes_; }

  // Lets go: nothing more is reported; queued messages still go out before the close frame.
  void release() {
    sink_ = nullptr;
    if (closing_) return;
    closing_ = true;
    // Nothing can be queued yet, so the attempt is just cut off. The cancelled step's handler
    // still runs, with an error that finds no sink.
    if (!open_) {
      beast::error_code ignored;
      resolver_.cancel();
      beast::get_lowest_layer(ws_).socket().close(ignored);
      return;
    }
    if (queue_.empty()) closeNow();
  }

 private:
  void connect(const tcp::resolver::results_type& results) {
    beast::get_lowest_layer(ws_).async_connect(results, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
      if (ec) return self->fail("connect: " + ec.message());
      self->handshake();
    });
  }

  void handshake() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
    // The WebSocket stream keeps its own timeouts from here on; left set, the connect deadline
    // would also end a healthy connection.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::seconds(10);
    timeouts.idle_timeout = websocket::stream_base::none();  // the room protocol has its own heartbeat
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.binary(true);
    ws_.auto_fragment(false);
    ws_.read_message_max(wire::kMaxServerMessageBytes);
    // An IPv6 host has colons of its own and needs brackets: "::1" with port 8080 becomes
    // "[::1]:8080".
    const std::string host = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]:" + url_.port
                                                                        : url_.host + ":" + url_.port;
    ws_.async_handshake(host, url_.path, [self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->fail("handshake: " + ec.message());
      self->open_ = true;
      // release() may come when the handshake has already succeeded but this handler is still
      // waiting to run.
      if (self->closing_) return self->closeNow();
      if (self->sink_) self->sink_->transportOpened();
      self->readNext();
    });
  }

  void readNext() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        if (ec == websocket::error::closed) {
          const auto& reason = self->ws_.reason();
          return self->report(TransportClose{TransportClose::Kind::Remote, static_cast<int>(reason.code),
                                             std::string(reason.reason.c_str())});
        }
        return self->fail("read: " + ec.message());
      }
      const auto data = self->buffer_.cdata();
      // After release() messages are read and discarded, and reading goes on until the stream
      // ends.
      if (self->sink_ && self->ws_.got_binary()) {
        self->sink_->transportMessage(static_cast<const std::uint8_t*>(data.data()), data.size());
      } else if (self->sink_) {
        return self->fail("text frame from the service");
      }
      // The sink was given a pointer into this buffer, valid only during its call. Without the
      // consume, the next message would be appended to this one.
      self->buffer_.consume(self->buffer_.size());
      self->readNext();
    });
  }

  void writeNext() {
    // The buffer only refers to the message's bytes, so the message stays at the front until its
    // write completes. Adding to the back of a deque does not move it.
    ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail("write: " + ec.message());
      // With messages of 100 and 50 bytes queued, the count goes from 150 to 50 here, not when the
      // write starts.
      self->queuedBytes_ -= self->queue_.front().size();
      self->queue_.pop_front();
      if (!self->queue_.empty()) return self->writeNext();
      if (self->closing_) self->closeNow();
    });
  }

  void closeNow() {
    if (closeSent_) return;
    closeSent_ = true;
    // The empty handler holds the connection alive until the close has finished.
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
  }

  void fail(const std::string& what) { report(TransportClose{TransportClose::Kind::Failure, 0, what}); }

  void report(const TransportClose& close) {
    // Closing the socket below makes the other pending operations fail too, and their reports end
    // here, so the first cause is the one told.
    if (reported_) return;
    reported_ = true;
    open_ = false;
    closing_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    if (TransportSink* sink = sink_) {
      // Cleared before the call, since the sink may close or reopen the transport from inside it.
      sink_ = nullptr;
      sink->transportClosed(close);
    }
  }

  WsUrl url_;
  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::size_t queuedBytes_ = 0;
  TransportSink* sink_;
  bool open_ = false;
  bool closing_ = false;
  bool closeSent_ = false;
  bool reported_ = false;
};

}  // namespace

struct BeastTransport::Impl {
  std::optional<asio::io_context> owned;  // declared first: outlives the connection
  // The loop in use: the owned one, or a shared one that must outlive this transport.
  asio::io_context* io = nullptr;
  TransportSink* sink = nullptr;
  std::shared_ptr<Connection> connection;
};

BeastTransport::BeastTransport() : impl_(std::make_unique<Impl>()) {
  impl_->owned.emplace(1);
  impl_->io = &*impl_->owned;
}

BeastTransport::BeastTransport(asio::io_context& shared) : impl_(std::make_unique<Impl>()) { impl_->io = &shared; }

BeastTransport::~BeastTransport() {
  close();
  if (impl_->owned) {
    // Give the close frame a chance to leave, then drop whatever is still pending.
    impl_->owned->restart();
    impl_->owned->poll();
  }
}

// Takes effect at the next open(); a connection already made keeps the sink it was given.
void BeastTransport::setSink(TransportSink* sink) { impl_->sink = sink; }

void BeastTransport::open(const std::string& url) {
  close();
  auto parsed = WsUrl::parse(url);
  // Made even for a bad address, so that the refusal has a connection to be reported through.
  impl_->connection = std::make_shared<Connection>(*impl_->io, impl_->sink);
  if (!parsed) return impl_->connection->failLater("not a ws:// address");
  if (parsed->secure) return impl_->connection->failLater("wss:// is not supported by the native client");
  impl_->connection->start(*parsed);
}

void BeastTransport::send(std::vector<std::uint8_t> message) {
  if (impl_->connection) impl_->connection->send(std::move(message));
}

std::size_t BeastTransport::bufferedAmount() const {
  return impl_->connection ? impl_->connection->queuedBytes() : 0;
}

void BeastTransport::close() {
  if (impl_->connection) {
    impl_->connection->release();
    impl_->connection.reset();
  }
}

void BeastTransport::poll() {
  if (!impl_->owned) return;
  // A loop that runs out of work stops, and would then run no new handlers until restarted.
  if (impl_->owned->stopped()) impl_->owned->restart();
  impl_->owned->poll();
}

}  // namespace platform
