#include "pilorin_server.h"

#include <boost/asio/signal_set.hpp>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "http_session.h"
#include "room_host.h"
#include "server_beast.h"

namespace server {

struct PilorinServer::Impl {
  explicit Impl(ServerOptions o)
      : options(std::move(o)),
        io(1),
        rooms(io, options.rooms, options.clock, options.tickMs, options.flushMs,
              [log = options.logToStderr](const std::string& line) {
                if (log) std::cerr << line << '\n';
              }),
        context{StaticFiles(options.webRoot), options.versionFile, options.appVersion + "\n", rooms},
        acceptor(io),
        stopTimer(io) {}

  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        std::make_shared<HttpSession>(std::move(socket), context)->run();
        return accept();
      }
      // Out of descriptors and the like: wait a little instead of spinning, then go on.
      stopTimer.expires_after(std::chrono::milliseconds(100));
      stopTimer.async_wait([this](beast::error_code) { if (acceptor.is_open()) accept(); });
    });
  }

  void shutdown() {
    if (stopping) return;
    stopping = true;
    beast::error_code ignored;
    acceptor.close(ignored);
    if (signals) signals->cancel();
    rooms.shutdown();
    // A moment for the close frames to leave, then the loop ends.
    stopTimer.cancel();
    stopTimer.expires_after(std::chrono::milliseconds(200));
    stopTimer.async_wait([this](beast::error_code) { io.stop(); });
  }

  ServerOptions options;
  asio::io_context io;
  RoomHost rooms;
  ServerContext context;
  tcp::acceptor acceptor;
  asio::steady_timer stopTimer;
  std::optional<asio::signal_set> signals;
  std::uint16_t port = 0;
  bool stopping = false;
};

PilorinServer::PilorinServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  if (!impl_->options.webRoot.empty() && impl_->context.files.root().empty()) {
    throw std::runtime_error("web root is not a directory: " + impl_->options.webRoot);
  }
}

PilorinServer::~PilorinServer() = default;

std::uint16_t PilorinServer::start() {
  beast::error_code ec;
  const auto address = asio::ip::make_address(impl_->options.host, ec);
  if (ec) throw std::runtime_error("bad host address: " + impl_->options.host);
  const tcp::endpoint endpoint(address, impl_->options.port);
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port) + ": " + ec.message());
  impl_->port = acceptor.local_endpoint().port();
  impl_->rooms.start();
  impl_->accept();
  return impl_->port;
}

void PilorinServer::run() { impl_->io.run(); }

void PilorinServer::stop() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->shutdown(); });
}

void PilorinServer::stopOnSignals() {
  impl_->signals.emplace(impl_->io, SIGINT, SIGTERM);
  impl_->signals->async_wait([impl = impl_.get()](beast::error_code ec, int) {
    if (!ec) impl->shutdown();
  });
}

std::string PilorinServer::url() const {
  const std::string& host = impl_->options.host;
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return "http://" + shown + ":" + std::to_string(impl_->port) + "/";
}

std::uint16_t PilorinServer::port() const { return impl_->port; }

}  // namespace server
