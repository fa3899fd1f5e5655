/*
 * Turns the ad service's error and completion values into fixed upper-case names. Each switch
 * lists all its enumerators and has no default, so a compiler that warns about unhandled values
 * will point out a newly added one. Unknown breaks out to the return at the end, which also
 * catches a number outside the enum.
 */
#include "platform/ads/ads_service.h"

namespace platform {

std::string_view errorName(AdsLoadError e) {
  switch (e) {
    case AdsLoadError::NotInitialized: return "NOT_INITIALIZED";
    case AdsLoadError::NoFill: return "NO_FILL";
    case AdsLoadError::Internal: return "INTERNAL_ERROR";
    case AdsLoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdsLoadError::Timeout: return "TIMEOUT";
    case AdsLoadError::Unknown: break;
  }
  // The view points at a string literal, so a caller may keep it.
  return "UNKNOWN";
}

std::string_view errorName(AdsShowError e) {
  switch (e) {
    case AdsShowError::NotInitialized: return "NOT_INITIALIZED";
    case AdsShowError::NotReady: return "NOT_READY";
    case AdsShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case AdsShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case AdsShowError::NoConnection: return "NO_CONNECTION";
    case AdsShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case AdsShowError::Internal: return "INTERNAL_ERROR";
    case AdsShowError::Unknown: break;
  }
  return "UNKNOWN";
}

std::string_view stateName(AdsCompletionState s) {
  switch (s) {
    case AdsCompletionState::Completed: return "COMPLETED";
    case AdsCompletionState::Skipped: return "SKIPPED";
    case AdsCompletionState::Unknown: break;
  }
  return "UNKNOWN";
}

}  // namespace platform
