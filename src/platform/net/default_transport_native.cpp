/*
 * Gives native builds a transport with its own loop, driven by poll().
 */
#include "platform/net/beast_transport.h"
#include "platform/net/default_transport.h"

namespace platform {

std::unique_ptr<NetTransport> makeDefaultTransport() { return std::make_unique<BeastTransport>(); }

}  // namespace platform
