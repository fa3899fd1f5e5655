/*
 * Serves one HTTP connection as a loop: read a request, choose an answer, write it, then read
 * again or close. Each pending read or write holds a shared pointer to the session, which is what
 * keeps it alive between steps. A WebSocket request for the rooms ends the loop by moving the
 * stream and the ticket on to the room side. While no byte of a request has arrived, the
 * connection gate may close the socket instead.
 */
#include "http_session.h"

#include <fstream>

#include "client_address.h"
#include "request_framing.h"
#include "room_host.h"
#include "room_upgrade.h"

namespace server {

namespace {

// "/rooms?x=1" gives "/rooms". The result points into the request's target, so it is valid only
// while the request is.
std::string_view pathOf(beast::string_view target) {
  const std::string_view t(target.data(), target.size());
  return t.substr(0, t.find_first_of("?#"));
}

template <class Response>
void commonHeaders(Response& res, const std::string& contentType, const std::string& cacheControl) {
  res.set(http::field::server, "pilorin");
  res.set(http::field::content_type, contentType);
  res.set(http::field::cache_control, cacheControl);
  res.set("X-Content-Type-Options", "nosniff");
}

template <class Response>
void fileHeaders(Response& res, const StaticFile& file) {
  commonHeaders(res, file.contentType, file.cacheControl);
  if (!file.contentEncoding.empty()) res.set(http::field::content_encoding, file.contentEncoding);
  // The answer depends on the request's Accept-Encoding, so caches must keep the variants apart.
  if (file.varies) res.set(http::field::vary, "Accept-Encoding");
}

}  // namespace

HttpSession::HttpSession(tcp::socket&& socket, ServerContext& context, ConnectionGate::Ticket ticket)
    : stream_(std::move(socket)), context_(context), ticket_(std::move(ticket)) {}

// Empty when address limits are off. The proxy header counts only if one is configured; when it is
// absent or unreadable, the socket's own address stands in. Reads ticket_, so it must run before
// the ticket is moved away.
std::string HttpSession::roomAddress(const http::request<http::string_body>& req) const {
  if (!context_.addressLimits) return {};
  if (!context_.trustProxyHeader.empty()) {
    const auto field = req.find(context_.trustProxyHeader);
    if (field != req.end()) {
      if (auto forwarded = forwardedClientAddress(std::string_view(field->value().data(), field->value().size()))) {
        return *forwarded;
      }
    }
  }
  return ticket_.address();
}

void HttpSession::run() { readNext(); }

void HttpSession::readNext() {
  // A parser reads a single message, so each request gets a fresh one and its limits are set
  // again.
  parser_.emplace();
  parser_->header_limit(kMaxHeaderBytes);
  parser_->body_limit(kMaxBodyBytes);
  // One deadline covers both the wait for a request and the reading of it.
  stream_.expires_after(std::chrono::seconds(30));
  // Waiting with nothing of a request read yet: the gate may close it to make room for its
  // address (a request already begun is never cut).
  if (buffer_.size() == 0) {
    // The weak pointer keeps the gate's list from holding a finished session alive; one that is
    // gone reports that nothing was closed.
    ticket_.idle([weak = weak_from_this()] {
      auto self = weak.lock();
      return self && self->closeIdle();
    });
  }
  http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->ticket_.busy();
    // The gate has already shut the socket, so there is no one to answer.
    if (self->closedIdle_) return;
    // The peer left or stayed silent too long: close without an answer.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::connection_reset ||
        ec == asio::error::eof) {
      return self->closeAfterWrite();
    }
    // After a failed read the start of the next request is unknown, so these answers all end the
    // connection.
    if (ec == http::error::header_limit) return self->sendText(http::status::request_header_fields_too_large, "Header too large\n", false, false);
    if (ec == http::error::body_limit) return self->sendText(http::status::payload_too_large, "Body too large\n", false, false);
    if (ec) return self->sendText(http::status::bad_request, "Bad request\n", false, false);
    self->handle(self->parser_->release());
  });
}

void HttpSession::handle(http::request<http::string_body>&& req) {
  if (!framingIsSound(req)) return sendText(http::status::bad_request, "Bad request\n", false, false);
  const bool keepAlive = req.keep_alive();
  const std::string_view path = pathOf(req.target());

  if (path == "/rooms") {
    if (websocket::is_upgrade(req)) {
      // The 30 second deadline set for reading would otherwise follow the stream into the room
      // connection.
      stream_.expires_never();
      // A client may send its first frames right behind the request.
      const auto extra = buffer_.cdata();
      const auto* bytes = static_cast<const std::uint8_t*>(extra.data());
      // Copied because the buffer belongs to this session, which does not outlive the handover.
      std::vector<std::uint8_t> alreadyRead(bytes, bytes + extra.size());
      // The address is worked out before the constructor can take the ticket, and the request is
      // moved only afterwards, by start().
      std::make_shared<RoomUpgrade>(std::move(stream_), context_.rooms, roomAddress(req), std::move(ticket_))
          ->start(std::move(req), std::move(alreadyRead));
      return;
    }
    return sendText(http::status::upgrade_required, "The room service speaks WebSocket\n", keepAlive, false);
  }
  if (websocket::is_upgrade(req)) return sendText(http::status::not_found, "Not found\n", false, false);

  const bool head = req.method() == http::verb::head;
  if (req.method() != http::verb::get && !head) {
    auto res = std::make_shared<http::response<http::string_body>>(http::status::method_not_allowed, req.version());
    commonHeaders(*res, "text/plain; charset=utf-8", "no-store");
    res->set(http::field::allow, "GET, HEAD");
    res->body() = "Method not allowed\n";
    res->keep_alive(keepAlive);
    res->prepare_payload();
    return write(res);
  }

  if (path == "/store.txt") {
    // None named: an empty answer, and the game opens its own page.
    if (context_.storeUrl.empty()) return sendText(http::status::no_content, "", keepAlive, head, "text/plain; charset=utf-8", "no-cache");
    return sendText(http::status::ok, context_.storeUrl + "\n", keepAlive, head, "text/plain; charset=utf-8", "no-cache");
  }
  if (path == "/version.txt") {
    std::string body = context_.versionText;
    if (!context_.versionFile.empty()) {
      // Opened anew for each request, so a replaced file shows without a restart.
      std::ifstream in(context_.versionFile, std::ios::binary);
      if (!in) return sendText(http::status::not_found, "Not found\n", keepAlive, head);
      // One byte over the limit is asked for: a file of exactly the limit comes back at that size
      // and passes, while a longer one fills the extra byte and is refused.
      body.resize(kMaxVersionFileBytes + 1);
      in.read(body.data(), static_cast<std::streamsize>(body.size()));
      body.resize(static_cast<std::size_t>(in.gcount()));
      if (body.size() > kMaxVersionFileBytes) return sendText(http::status::internal_server_error, "Version file too large\n", keepAlive, head);
    }
    return sendText(http::status::ok, body, keepAlive, head, "text/plain; charset=utf-8", "no-cache");
  }

  const auto accept = req[http::field::accept_encoding];
  const StaticFile file = context_.files.resolve(std::string_view(req.target().data(), req.target().size()),
                                                std::string_view(accept.data(), accept.size()));
  if (file.status != 200) {
    const auto status = static_cast<http::status>(file.status);
    // Only a 404 leaves the connection open; other failures close it after the answer.
    return sendText(status, std::string(http::obsolete_reason(status)) + "\n", keepAlive && file.status == 404, head);
  }
  beast::error_code ec;
  http::file_body::value_type body;
  body.open(file.path.c_str(), beast::file_mode::scan, ec);
  if (ec) return sendText(http::status::not_found, "Not found\n", keepAlive, head);
  // Read now because the body is moved into the response below, and the HEAD answer needs the size
  // too.
  const auto size = body.size();
  if (head) {
    auto res = std::make_shared<http::response<http::empty_body>>(http::status::ok, req.version());
    fileHeaders(*res, file);
    res->content_length(size);
    res->keep_alive(keepAlive);
    return write(res);
  }
  auto res = std::make_shared<http::response<http::file_body>>(
      std::piecewise_construct, std::make_tuple(std::move(body)), std::make_tuple(http::status::ok, req.version()));
  fileHeaders(*res, file);
  res->content_length(size);
  res->keep_alive(keepAlive);
  write(res);
}

void HttpSession::sendText(http::status status, const std::string& body, bool keepAlive, bool head,
                           const std::string& contentType, const std::string& cacheControl) {
  auto res = std::make_shared<http::response<http::string_body>>(status, 11);
  commonHeaders(*res, contentType, cacheControl);
  res->keep_alive(keepAlive);
  if (head) {
    // HEAD announces the length a GET would have, but carries no body.
    res->content_length(body.size());
  } else {
    res->body() = body;
    res->prepare_payload();
  }
  write(res);
}

template <class Response>
void HttpSession::write(std::shared_ptr<Response> res) {
  stream_.expires_after(std::chrono::seconds(30));
  // The handler holds the response as well as the session, since the write reads from it until it
  // completes.
  http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
    if (ec || !res->keep_alive()) return self->closeAfterWrite();
    self->readNext();
  });
}

bool HttpSession::closeIdle() {
  beast::error_code ec;
  // A request has begun: bytes the parser took, bytes waiting in the buffer or in the socket.
  if ((parser_ && parser_->got_some()) || buffer_.size() > 0 || stream_.socket().available(ec) > 0 || ec) return false;
  // Set before the close, so that the read it cancels ends quietly. The ticket's place comes back
  // only once that read's handler lets go of the session. An error while checking the socket
  // counts as not idle and leaves it open.
  closedIdle_ = true;
  beast::error_code ignored;
  stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
  stream_.close();
  return true;
}

void HttpSession::closeAfterWrite() {
  beast::error_code ignored;
  // Ends the sending side first; errors are ignored because the peer may already be gone. No new
  // read or write follows, so the session ends with its last handler.
  stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  stream_.close();
}

}  // namespace server
