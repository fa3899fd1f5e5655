#pragma once
#include <cstddef>
#include <cstdint>

namespace server {

// The Lua scripts the Redis room directory runs, one per question, each atomic in Redis. Every
// value from outside (room keys, client addresses, node ids and urls) reaches a script only as
// one of its KEYS or ARGV, never as script text. Times are Redis's own clock (TIME), so the
// leases and budgets of every node run on one clock.
enum class DirectoryScript : std::uint8_t {
  // KEYS room, epoch, failed-join bucket, create bucket, holds; ARGV owner, leaseMs, graceMs,
  // limited (0/1), failed-join burst, per second, create burst, per second, most rooms held, member.
  // Answers 0 claimed, 1 name taken, 2 too many attempts, 3 not yet vouched for.
  Claim,
  // KEYS room, epoch, failed-join bucket; ARGV graceMs, limited, burst, per second.
  // Answers {0, owner}, {1} no such room, {2} too many attempts, {3} not yet vouched for.
  Find,
  // KEYS room, holds; ARGV owner, member, limited. Deletes the room only while it is the owner's.
  Release,
  // KEYS failed-join bucket; ARGV burst, per second.
  FailedJoin,
  // KEYS epoch, then room and holds per room; ARGV owner, leaseMs, one 0/1 per room (limited),
  // then the member per room. Answers one code per room: 0 renewed, 1 set again, 2 another's.
  Renew,
  // KEYS epoch, live nodes (sorted by expiry), node records; ARGV node id, url, draining, leaseMs.
  Heartbeat,
  // KEYS live nodes, node records; ARGV own id, a random number. Answers a url or nil.
  PickNode,
};
constexpr std::size_t kDirectoryScriptCount = 7;

const char* directoryScriptText(DirectoryScript script);

}  // namespace server
