#pragma once
#include <cstdint>

namespace platform {

// Why the service refused to create, join or rejoin a room. The numbers travel on the wire.
enum class JoinFailure : std::uint8_t {
  NameTaken = 1,
  NoSuchRoom = 2,
  RoomFull = 3,
  RoomClosed = 4,
  RejoinRefused = 5,
  TooManyAttempts = 6,
  InvalidRequest = 7,
  // The shared room directory cannot be reached: no new room is given a number for now.
  Unavailable = 8,
  // The seat's connection is alive (heard from a moment ago): another tab or device holds it.
  SeatInUse = 9,
};

// The fixed text shown for a failure code; unknown codes get a generic text.
const char* joinFailureMessage(int code);

}  // namespace platform
