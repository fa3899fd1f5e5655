#pragma once

namespace platform {

// Why the connection to the room service ended.
enum class DisconnectCause {
  None,
  ClientTimeout,     // this phone heard nothing from the service for too long
  ServerClose,       // the service closed the connection (see RoomClient::lastCloseReason)
  NetworkFailure,    // the connection could not be made, or broke, or carried bad data
  ClientDisconnect,  // the game asked to disconnect
};

// The cause's name, as written to the log.
const char* disconnectCauseName(DisconnectCause cause);

}  // namespace platform
