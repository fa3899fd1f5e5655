/*
 * Answers the operator's HTTP requests on an acceptor of its own. accept() hands a new socket to a
 * MetricsSession and arms itself again; the session then loops from read() to answer() and back
 * until an error or a request without keep-alive. Pending handlers hold the session through
 * shared_from_this, so nothing else needs to own it. The sessions refer to the listener's Sources,
 * so the listener must outlive them.
 */
#include "metrics_listener.h"

#include <memory>
#include <optional>
#include <stdexcept>

#include "metrics_text.h"

namespace server {

namespace {

constexpr std::size_t kMaxRequestHeaderBytes = 8 * 1024;

class MetricsSession : public std::enable_shared_from_this<MetricsSession> {
 public:
  MetricsSession(tcp::socket&& socket, const MetricsListener::Sources& sources)
      : stream_(std::move(socket)), sources_(sources) {}

  void read() {
    // A Beast parser takes one message, so each request gets a new one. buffer_ stays, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kMaxRequestHeaderBytes);
    parser_->body_limit(0);
    // The deadline covers the wait for a request, its reading and also the write of the answer,
    // since answer() sets no new one.
    stream_.expires_after(std::chrono::seconds(30));
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->close();
      self->answer(self->parser_->release());
    });
  }

 private:
  void answer(const http::request<http::empty_body>& req) {
    const std::string_view target(req.target().data(), req.target().size());
    // "/metrics?x=1" is cut to "/metrics"; without a '?' find gives npos and substr keeps the
    // whole target.
    const std::string_view path = target.substr(0, target.find('?'));
    auto res = std::make_shared<http::response<http::string_body>>(http::status::ok, req.version());
    res->set(http::field::server, "pilorin");
    res->set(http::field::cache_control, "no-store");
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    // The method is checked before the path, so a POST to an unknown path gets 405, not 404.
    if (req.method() != http::verb::get && req.method() != http::verb::head) {
      res->result(http::status::method_not_allowed);
      res->set(http::field::allow, "GET, HEAD");
      res->body() = "Method not allowed\n";
    } else if (path == "/metrics") {
      res->set(http::field::content_type, MetricsText::contentType);
      res->body() = sources_.metrics();
    } else if (path == "/healthz" || path == "/readyz") {
      const HealthState state = sources_.health();
      const HealthAnswer a = path == "/healthz" ? liveness(state) : readiness(state);
      res->result(a.ok ? http::status::ok : http::status::service_unavailable);
      res->body() = a.text + "\n";
    } else {
      res->result(http::status::not_found);
      res->body() = "Not found\n";
    }
    res->keep_alive(req.keep_alive());
    res->prepare_payload();
    // Cleared after prepare_payload, so a HEAD answer still states the Content-Length that GET
    // would have.
    if (req.method() == http::verb::head) res->body().clear();
    // The handler holds res because async_write reads from it until the write completes.
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
      if (ec || !res->keep_alive()) return self->close();
      self->read();
    });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  const MetricsListener::Sources& sources_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
};

}  // namespace

MetricsListener::MetricsListener(asio::io_context& io, Sources sources)
    : acceptor_(io), retry_(io), sources_(std::move(sources)) {}

std::uint16_t MetricsListener::listen(const std::string& host, std::uint16_t port) {
  beast::error_code ec;
  // Takes a numeric address, not a host name. From here ec carries the first failure: later steps
  // are skipped and the single throw below reports it.
  const auto address = asio::ip::make_address(host, ec);
  if (ec) throw std::runtime_error("bad metrics address: " + host);
  const tcp::endpoint endpoint(address, port);
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen for metrics on " + host + ":" + std::to_string(port) + ": " + ec.message());
  accept();
  return acceptor_.local_endpoint().port();
}

void MetricsListener::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    // close() completes a pending accept with an error; this check comes first so that the loop
    // ends there and sets no retry.
    if (!acceptor_.is_open()) return;
    if (!ec) {
      std::make_shared<MetricsSession>(std::move(socket), sources_)->read();
      return accept();
    }
    // Out of descriptors and the like: a little later, instead of spinning.
    retry_.expires_after(std::chrono::milliseconds(100));
    // The wait's error code is not needed: after close() has cancelled the timer, the closed
    // acceptor stops the loop.
    retry_.async_wait([this](beast::error_code) { if (acceptor_.is_open()) accept(); });
  });
}

void MetricsListener::close() {
  beast::error_code ignored;
  acceptor_.close(ignored);
  retry_.cancel();
}

}  // namespace server
