#pragma once
#include <memory>
#include <optional>

#include "server_beast.h"
#include "server_context.h"

namespace server {

// One HTTP connection: static files, /version.txt, and the upgrade of /rooms to the room
// service. Requests are bounded (header and body limits, a read time-out); a bad request gets a
// 4xx answer and the connection is closed, and nothing else is affected.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  static constexpr std::size_t kMaxHeaderBytes = 8 * 1024;
  static constexpr std::size_t kMaxBodyBytes = 16 * 1024;
  static constexpr std::size_t kMaxVersionFileBytes = 64 * 1024;

  HttpSession(tcp::socket&& socket, ServerContext& context, ConnectionGate::Ticket ticket);
  void run();

 private:
  void readNext();
  void handle(http::request<http::string_body>&& req);
  // The client's address for the room service: the trusted proxy's header, else the peer.
  std::string roomAddress(const http::request<http::string_body>& req) const;
  void sendText(http::status status, const std::string& body, bool keepAlive, bool head,
                const std::string& contentType = "text/plain; charset=utf-8",
                const std::string& cacheControl = "no-store");
  template <class Response> void write(std::shared_ptr<Response> res);
  void closeAfterWrite();
  // The gate's call: its address is near its cap. Closes the socket unless a request has begun.
  bool closeIdle();

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  ServerContext& context_;
  ConnectionGate::Ticket ticket_;
  bool closedIdle_ = false;
};

}  // namespace server
