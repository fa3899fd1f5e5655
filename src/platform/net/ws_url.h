#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A plain WebSocket address, ws://host[:port]/path. Secure addresses are the browser's business.
struct WsUrl {
  std::string host;
  std::string port;
  std::string path;

  static std::optional<WsUrl> parse(std::string_view url);
};

}  // namespace platform
