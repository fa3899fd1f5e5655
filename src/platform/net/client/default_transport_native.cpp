/*
 * Makes the native transport in the form that owns its event loop.
 */
#include "platform/net/client/beast_transport.h"
#include "platform/net/client/default_transport.h"

namespace platform {

std::unique_ptr<NetTransport> makeDefaultTransport() { return std::make_unique<BeastTransport>(); }

}  // namespace platform
