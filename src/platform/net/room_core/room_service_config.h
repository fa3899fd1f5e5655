#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Tunables of the room service. The rate limits are per connection and sit well above normal
// play (a call every frame at 60 frames per second plus the odd burst).
struct RoomServiceConfig {
  std::int64_t graceMs = 20000;        // a lost player's seat waits this long for a rejoin
  // ... and this long while the room is closed for a match: long enough for an app switch or a
  // reload. Three missed turns of 50 s put an away player out after 150 s anyway, so a longer
  // wait would keep nothing the table still needs.
  std::int64_t matchGraceMs = 180000;
  std::int64_t idleTimeoutMs = 15000;  // a connection silent this long is dropped
  // A rejoin of a seat whose connection was heard from this recently is refused (SeatInUse): the
  // seat is played on another screen. 2.5 heartbeats of the client's.
  std::int64_t seatLiveMs = 2500;
  // The room records kept per seat for a rejoin to pick up from (the latest ones; while the
  // player is away, everything since it left, and past this bound the seat is given up).
  std::size_t replayRecords = 2000;
  std::size_t replayBytes = 256 * 1024;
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
  // Records a connection may send while it waits for the shared room directory's answer (a
  // client sends a heartbeat or two meanwhile); past this it is dropped.
  std::size_t maxWaitingRecords = 1024;

  // Per client address, over all its connections (phones behind one home router or one mobile
  // carrier's address share these). A family of five uses a handful of each: five connections,
  // a create and four joins a match, a mistyped number or two. The budgets leave room for
  // several families on one carrier address and still make scanning slow. Every create and join,
  // and a rejoin that asks the room directory, looks a number up (each answer tells whether the
  // number is in use; a rejoin its token let in gets its look-up back): 30, then one every two
  // seconds, is 30 numbers a minute (two days for every five-digit number). Rooms are created ten a minute after a first twenty,
  // twenty held at most. Room connections are limited by what they do, not by their number: the
  // cap is far above what any number of families needs and keeps half of the address's sockets
  // for page loads.
  int maxConnectionsPerAddress = 512;
  double failedJoinsPerSecondPerAddress = 0.5, failedJoinBurstPerAddress = 30;
  double roomCreatesPerSecondPerAddress = 10.0 / 60.0, roomCreateBurstPerAddress = 20;
  int maxRoomsPerAddress = 20;
};

}  // namespace platform
