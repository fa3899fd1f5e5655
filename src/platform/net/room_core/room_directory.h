#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/wire/join_failure.h"

namespace platform {

// What the shared room directory answers a node that asks about a room.
struct DirectoryAnswer {
  enum class Kind : std::uint8_t {
    Here,       // the room is (now) this node's: create it, or it was never elsewhere
    Elsewhere,  // the room lives on another node: send the client there
    Refused,    // nothing to do: `failure` says why
  };
  Kind kind = Kind::Refused;
  std::string nodeUrl;  // Elsewhere: that node's public room address (ws:// or wss://)
  JoinFailure failure = JoinFailure::NoSuchRoom;

  static DirectoryAnswer here() { return {Kind::Here, {}, JoinFailure::NoSuchRoom}; }
  static DirectoryAnswer elsewhere(std::string url) { return {Kind::Elsewhere, std::move(url), JoinFailure::NoSuchRoom}; }
  static DirectoryAnswer refused(JoinFailure why) { return {Kind::Refused, {}, why}; }
};

// Where the rooms of several server nodes live. A node asks before it creates a room (claim)
// and when a client asks for a room that is not among its own (find); rooms a node holds stay
// its own until it releases them or stops renewing them. Room keys are RoomService::roomKey.
// `address` is the client's address, so the per-address budgets hold over every node.
//
// Answers may come later and from another thread: each Reply is called exactly once, from any
// thread; the asker brings the answer back to its own thread.
class RoomDirectory {
 public:
  using Reply = std::function<void(DirectoryAnswer)>;
  virtual ~RoomDirectory() = default;

  // A create of `roomKey` on this node. Here: the number is this node's now, and stays so until
  // release (the directory keeps it alive meanwhile). Elsewhere: this node takes no new rooms,
  // create it on that node. Refused: NameTaken (held by any node), TooManyAttempts (the address
  // is out of creates or holds its most rooms), Unavailable (the directory cannot be reached or
  // cannot yet vouch that the number is free).
  virtual void claim(const std::string& roomKey, const std::string& address, Reply reply) = 0;
  // A join or rejoin of a room this node does not have. Elsewhere: the owning node. Refused:
  // NoSuchRoom (counted as a failed join of the address), TooManyAttempts (the address is out of
  // failed joins), Unavailable.
  virtual void find(const std::string& roomKey, const std::string& address, Reply reply) = 0;
  // The room ended on this node; its number is free for anyone.
  virtual void release(const std::string& roomKey) = 0;
  // A join this node refused by itself (room full, closed, rejoin refused, name taken): counts
  // against the address's failed joins on every node.
  virtual void countFailedJoin(const std::string& address) = 0;
};

}  // namespace platform
