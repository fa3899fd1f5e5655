/*
 * Maps each cause to a string literal, so callers have nothing to free.
 */
#include "platform/net/client/disconnect_cause.h"

namespace platform {

const char* disconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientTimeout: return "ClientTimeout";
    case DisconnectCause::ServerClose: return "ServerClose";
    case DisconnectCause::NetworkFailure: return "NetworkFailure";
    case DisconnectCause::ClientDisconnect: return "ClientDisconnect";
  }
  // Reached only by a value that matches no enumerator, such as a bad cast.
  return "Unknown";
}

}  // namespace platform
