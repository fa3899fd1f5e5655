#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An absolute plain-http address split for a socket client: "http://host[:port][/path][?query]".
// Host: letters, digits, '.' and '-'; the rest printable ASCII without blanks.
struct HttpUrl {
  std::string host;
  std::uint16_t port = 80;
  std::string target = "/";  // path and query, as sent on the request line

  // The address, or nothing with the reason in `why`.
  static std::optional<HttpUrl> parse(std::string_view url, std::string* why = nullptr);
};

}  // namespace platform
