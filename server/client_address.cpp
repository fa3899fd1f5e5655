/*
 * Builds the string a client is counted under, from a socket's address or from the last entry of a
 * comma-separated header. Both ways end in clientAddress(), so one client gets one key whichever
 * way its address came.
 */
#include "client_address.h"

namespace server {

std::string clientAddress(const asio::ip::address& address) {
  if (address.is_v4()) return address.to_v4().to_string();
  const asio::ip::address_v6 v6 = address.to_v6();
  // An IPv4 client met on an IPv6 socket gets the same key as on an IPv4 one.
  if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
  asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
  // Bytes 8 to 15 are the lower 64 bits.
  for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
  return asio::ip::address_v6(bytes).to_string() + "/64";
}

std::optional<std::string> forwardedClientAddress(std::string_view headerValue) {
  if (headerValue.size() > 1024) return std::nullopt;
  const std::size_t comma = headerValue.rfind(',');
  std::string_view last = comma == std::string_view::npos ? headerValue : headerValue.substr(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  beast::error_code ec;
  const asio::ip::address address = asio::ip::make_address(std::string(last), ec);
  if (ec) return std::nullopt;
  return clientAddress(address);
}

}  // namespace server
