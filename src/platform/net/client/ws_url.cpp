/*
 * Cuts a WebSocket address from left to right into scheme, host, port and path, then checks the
 * characters of each part. Whatever does not fit gives nullopt, so a result has a host, a numeric
 * port up to 65535 and a path that starts with a slash.
 */
#include "platform/net/client/ws_url.h"

namespace platform {

namespace {

bool isHostChar(char c, bool bracketed) {
  const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return bracketed ? alnum || c == ':' || c == '.' : alnum || c == '-' || c == '.';
}

}  // namespace

std::optional<WsUrl> WsUrl::parse(std::string_view url) {
  constexpr std::string_view plain = "ws://", secure = "wss://";
  WsUrl out;
  if (url.substr(0, plain.size()) == plain) {
    url.remove_prefix(plain.size());
  } else if (url.substr(0, secure.size()) == secure) {
    url.remove_prefix(secure.size());
    out.secure = true;
  } else {
    return std::nullopt;
  }
  const std::string defaultPort = out.secure ? "443" : "80";
  const std::size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  // "host:81/rooms" gives the authority "host:81" and the path "/rooms"; with no slash the path is
  // "/".
  out.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  if (authority.empty()) return std::nullopt;
  const bool bracketed = authority.front() == '[';
  if (bracketed) {  // [v6 address]:port
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty() && authority.front() != ':') return std::nullopt;
    out.port = authority.empty() ? defaultPort : std::string(authority.substr(1));
  } else {
    // With several colons the last one splits: "a:b:80" leaves "a:b" as host, which isHostChar
    // then refuses for its colon.
    const std::size_t colon = authority.rfind(':');
    out.host = std::string(authority.substr(0, colon));
    out.port = colon == std::string_view::npos ? defaultPort : std::string(authority.substr(colon + 1));
  }
  if (out.host.empty() || out.port.empty() || out.port.size() > 5) return std::nullopt;
  // Addresses also come from the service (a room on another node), so only what a host name or
  // an IP literal may hold, and a path of visible characters.
  for (char c : out.host) {
    if (!isHostChar(c, bracketed)) return std::nullopt;
  }
  for (char c : out.path) {
    if (c <= ' ' || c > '~') return std::nullopt;
  }
  for (char c : out.port) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // stoi cannot throw here: the text is one to five digits, at most 99999.
  if (std::stoi(out.port) > 65535) return std::nullopt;
  return out;
}

}  // namespace platform
