#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A byte stream read as commands for the room service, on up to kMaxPeers fake connections:
// open, send a message, stop reading, close, let time pass, flush, and fill: the peer sends the
// two messages that give its seat every property and every object the protocol allows, which
// would take the fuzzer long to find byte by byte. (The values are shorter than the longest, so
// that a run stays quick; the fake transport's backlog limit is as much smaller.)
// Every byte string is some
// script (what does not parse ends it), so the fuzzer can reach any order of these, and the
// seeds write the sequences the tests know about.
struct RoomCommand {
  enum class Kind : std::uint8_t { Open, Send, Stall, Close, Advance, Flush, FlushDue, Fill, Count };
  Kind kind = Kind::Open;
  std::uint8_t peer = 0;     // which connection (modulo the ones opened)
  std::uint8_t address = 0;  // Open: which of a few client addresses
  std::uint32_t ms = 0;      // Advance: how far the clock moves
  std::vector<std::uint8_t> message;  // Send: the bytes of one WebSocket message
};

class RoomScript {
 public:
  static constexpr std::size_t kMaxPeers = 8;
  static constexpr std::size_t kMaxMessageBytes = 40 * 1024;  // a little over what the service takes

  // Reads the next command; false at the end of the bytes.
  static bool next(const std::uint8_t*& data, std::size_t& size, RoomCommand& out);
  // Appends a command in the form next() reads.
  static void write(const RoomCommand& command, std::vector<std::uint8_t>& out);
  // The Fill messages for a player in `seat` who has made `objectsMade` objects so far.
  static std::vector<std::vector<std::uint8_t>> fillMessages(int seat, int objectsMade);
};

}  // namespace fuzz
