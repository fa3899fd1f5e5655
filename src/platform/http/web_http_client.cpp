/*
 * Decides which addresses may go to the browser's fetch: relative ones, and absolute http or https
 * ones.
 */
#include "platform/http/web_http_client.h"

#include "platform/http/http_request.h"

namespace platform {

bool WebHttpClient::isFetchableUrl(std::string_view url) {
  if (url.empty() || url.size() > HttpRequest::MaxUrlLength) return false;
  for (char c : url) {
    auto byte = static_cast<unsigned char>(c);
    // Browsers read a backslash in an http address as a slash, so "\\host" would otherwise get
    // past the "//" test below.
    if (byte <= 0x20 || byte >= 0x7f || c == '\\') return false;
  }
  const std::size_t colon = url.find(':');
  const std::size_t slash = url.find_first_of("/?#");
  // A colon counts as the scheme's only before any '/', '?' or '#': "a?t=1:2" is relative.
  const bool hasScheme = colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash);
  if (!hasScheme) return url.substr(0, 2) != "//";  // a relative address, not another host
  std::string_view scheme = url.substr(0, colon);
  if (scheme != "http" && scheme != "https") return false;
  return url.substr(colon, 3) == "://" && url.size() > colon + 3;
}

}  // namespace platform
