/*
 * Makes the browser transport under the native source's function name, so a build links one.
 */
#include "platform/net/client/default_transport.h"
#include "platform/net/client/web_socket_transport.h"

namespace platform {

std::unique_ptr<NetTransport> makeDefaultTransport() { return std::make_unique<WebSocketTransport>(); }

}  // namespace platform
