#include "platform/net/ws_url.h"

namespace platform {

std::optional<WsUrl> WsUrl::parse(std::string_view url) {
  constexpr std::string_view scheme = "ws://";
  if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
  url.remove_prefix(scheme.size());
  // Without a slash, substr(0, npos) takes the whole rest as authority, and the path becomes a
  // single slash.
  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  WsUrl out;
  out.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  if (authority.empty()) return std::nullopt;
  if (authority.front() == '[') {  // [v6 address]:port
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty() && authority.front() != ':') return std::nullopt;
    out.port = authority.empty() ? "80" : std::string(authority.substr(1));
  } else {
    const std::size_t colon = authority.rfind(':');
    out.host = std::string(authority.substr(0, colon));
    out.port = colon == std::string_view::npos ? "80" : std::string(authority.substr(colon + 1));
  }
  // At most five characters, all digits by the next check, keep std::stoi within int and free of
  // exceptions: the largest value it can see is 99999.
  if (out.host.empty() || out.port.empty() || out.port.size() > 5) return std::nullopt;
  for (char c : out.port) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  if (std::stoi(out.port) > 65535) return std::nullopt;
  return out;
}

}  // namespace platform
