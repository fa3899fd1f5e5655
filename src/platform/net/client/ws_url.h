#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A WebSocket address, ws://host[:port]/path or wss://host[:port]/path. The native client
// speaks only plain ws://; secure addresses are the browser's business.
struct WsUrl {
  bool secure = false;
  std::string host;
  std::string port;
  std::string path;

  static std::optional<WsUrl> parse(std::string_view url);
};

}  // namespace platform
