#pragma once
#include <cstdint>

namespace platform {

// Tunables of the room service. The rate limits are per connection and sit well above normal
// play (a call every frame at 60 frames per second plus the odd burst).
struct RoomServiceConfig {
  std::int64_t graceMs = 20000;        // a lost player's seat waits this long for a rejoin
  std::int64_t idleTimeoutMs = 15000;  // a connection silent this long is dropped
  double messagesPerSecond = 240, messageBurst = 480;
  double recordsPerSecond = 800, recordBurst = 1600;
  double bytesPerSecond = 96 * 1024, byteBurst = 192 * 1024;
  // Failed creates, joins and rejoins: a few at once, then one every five seconds, so room
  // numbers cannot be scanned.
  double failedJoinsPerSecond = 0.2, failedJoinBurst = 5;
};

}  // namespace platform
