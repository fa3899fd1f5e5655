/*
 * Gives the web build its transport behind the same factory function.
 */
#include "platform/net/default_transport.h"
#include "platform/net/web_socket_transport.h"

namespace platform {

std::unique_ptr<NetTransport> makeDefaultTransport() { return std::make_unique<WebSocketTransport>(); }

}  // namespace platform
