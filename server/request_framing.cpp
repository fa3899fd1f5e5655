#include "request_framing.h"

#include <string>
#include <string_view>

namespace server {

bool framingIsSound(const http::request<http::string_body>& req) {
  if (req.version() >= 11 && req.count(http::field::host) != 1) return false;
  if (req.count(http::field::transfer_encoding) == 0) return true;
  if (req.count(http::field::content_length) > 0 || req.version() < 11) return false;
  std::string codings;
  const auto [first, last] = req.equal_range(http::field::transfer_encoding);
  for (auto field = first; field != last; ++field) {
    if (!codings.empty()) codings += ',';
    codings.append(field->value().data(), field->value().size());
  }
  // Split by hand rather than as a token list, so that a malformed element is refused instead
  // of ending the list early.
  std::size_t chunked = 0, other = 0;
  std::string_view rest = codings;
  while (true) {
    const std::size_t comma = rest.find(',');
    std::string_view element = rest.substr(0, comma);
    while (!element.empty() && (element.front() == ' ' || element.front() == '\t')) element.remove_prefix(1);
    while (!element.empty() && (element.back() == ' ' || element.back() == '\t')) element.remove_suffix(1);
    if (beast::iequals(element, "chunked")) ++chunked;
    else if (!element.empty()) ++other;  // empty list elements are allowed and mean nothing
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return chunked == 1 && other == 0;
}

}  // namespace server
