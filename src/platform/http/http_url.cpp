#include "platform/http/http_url.h"

#include "platform/http/http_request.h"

namespace platform {
namespace {

bool fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool hostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(std::string_view url, std::string* why) {
  if (url.empty() || url.size() > HttpRequest::MaxUrlLength) {
    fail(why, "the address is empty or too long");
    return std::nullopt;
  }
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for small values; the
    // cast prevents that. Refusing CR and LF here also matters because the target is later written
    // straight into the request line.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) {
      fail(why, "the address holds a blank or a character outside printable ASCII");
      return std::nullopt;
    }
  }
  constexpr std::string_view scheme = "http://";
  if (url.substr(0, scheme.size()) != scheme) {
    fail(why, "only absolute http:// addresses are fetched here");
    return std::nullopt;
  }
  std::string_view rest = url.substr(scheme.size());
  std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  if (std::size_t hash = tail.find('#'); hash != std::string_view::npos) tail = tail.substr(0, hash);

  HttpUrl out;
  std::string_view host = authority;
  // Splitting at the last colon leaves any earlier one in the host, where hostChar refuses it.
  if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    std::string_view digits = authority.substr(colon + 1);
    // Five digits give at most 99999, which cannot overflow the sum below; the range test then
    // narrows it to 65535.
    if (digits.empty() || digits.size() > 5) {
      fail(why, "the port is not a number from 1 to 65535");
      return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        fail(why, "the port is not a number from 1 to 65535");
        return std::nullopt;
      }
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
      fail(why, "the port is not a number from 1 to 65535");
      return std::nullopt;
    }
    out.port = static_cast<std::uint16_t>(value);
  }
  if (host.empty()) {
    fail(why, "the address has no host");
    return std::nullopt;
  }
  for (char c : host) {
    if (!hostChar(c)) {
      fail(why, "the host holds a character other than letters, digits, '.' and '-'");
      return std::nullopt;
    }
  }
  out.host = std::string(host);
  if (tail.empty()) {
    out.target = "/";
  } else if (tail.front() == '?') {
    out.target = "/" + std::string(tail);
  } else {
    out.target = std::string(tail);
  }
  return out;
}

}  // namespace platform
