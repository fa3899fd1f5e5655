/*
 * Turns a failure code into a fixed English text, a string literal the caller must not free.
 */
#include "platform/net/wire/join_failure.h"

namespace platform {

const char* joinFailureMessage(int code) {
  // There is no default case, so a compiler that checks enum switches can warn about a value added
  // without a text.
  switch (static_cast<JoinFailure>(code)) {
    case JoinFailure::NameTaken: return "A room with this name already exists";
    case JoinFailure::NoSuchRoom: return "No room with this name exists";
    case JoinFailure::RoomFull: return "The room is full";
    case JoinFailure::RoomClosed: return "The room is closed";
    case JoinFailure::RejoinRefused: return "The room cannot be rejoined";
    case JoinFailure::TooManyAttempts: return "Too many failed attempts, try again later";
    case JoinFailure::InvalidRequest: return "The request is not valid";
    case JoinFailure::Unavailable: return "Rooms are not available right now, try again in a moment";
    case JoinFailure::SeatInUse: return "This seat is being played on another screen";
  }
  // Codes without a case, such as 0 or 10, end here, so the result is never null.
  return "The room could not be joined";
}

}  // namespace platform
