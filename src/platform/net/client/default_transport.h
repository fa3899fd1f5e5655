#pragma once
#include <memory>

#include "platform/net/client/net_transport.h"

namespace platform {

// The platform's WebSocket: Boost.Beast natively, the browser's socket in the web build.
std::unique_ptr<NetTransport> makeDefaultTransport();

}  // namespace platform
