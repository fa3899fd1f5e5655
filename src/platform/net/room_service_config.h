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
  // Join snapshots one client message may make the service queue back to its sender. A full room
  // snapshot is under 100 KB, so one join always fits; a message repeating join-and-leave does not
  // get to make the server hold megabytes for it.
  std::size_t snapshotBudgetBytes = 128 * 1024;
};

}  // namespace platform
