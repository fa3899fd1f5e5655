#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "server_beast.h"

namespace server {

// The name a client's budgets are kept under: an IPv4 address as it is, an IPv6 one by its /64
// (one home or phone gets a whole /64, so single IPv6 addresses would cost an attacker nothing).
std::string clientAddress(const asio::ip::address& address);

// The client address a trusted proxy put in its header (X-Forwarded-For style): the last entry of
// the list, the one that proxy added itself; entries before it are the client's own say. Nothing
// when that entry is not a plain IP address.
std::optional<std::string> forwardedClientAddress(std::string_view headerValue);

}  // namespace server
