#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "connection_gate.h"
#include "platform/net/room_core/room_service.h"
#include "platform/net/room_core/service_output.h"
#include "ws_frame_parser.h"

namespace server {

// One phone's WebSocket on /rooms after the upgrade: the socket (non-blocking), what was read
// and not yet handled (only the piece of a frame still coming: reads go into the worker's one
// buffer), and what is waiting to be written. It belongs to one worker at a time;
// a move to another worker takes all of it along, so nothing read or queued is lost or
// reordered. A peer that does not read is dropped once its backlog passes kMaxBacklogBytes.
class RoomConnection {
 public:
  static constexpr std::size_t kMaxBacklogBytes = 1024 * 1024;
  enum class Io { Ok, Again, Gone };

  RoomConnection(int fd, std::vector<std::uint8_t> alreadyRead, std::size_t maxMessageBytes, std::string address,
                 ConnectionGate::Ticket ticket);
  // The size of the buffer a worker reads into: a whole client message and its frame header fit
  // after any piece of one kept from before.
  static std::size_t readBufferBytes(std::size_t maxMessageBytes) { return 2 * (maxMessageBytes + WsFrameParser::kMaxHeaderBytes); }
  ~RoomConnection();
  RoomConnection(const RoomConnection&) = delete;
  RoomConnection& operator=(const RoomConnection&) = delete;

  int fd() const { return fd_; }
  const std::string& address() const { return address_; }
  // Puts what was kept unread at the front of `buffer`; returns its size.
  std::size_t takeUnread(std::vector<std::uint8_t>& buffer);
  // One read of what the socket holds into buffer[size, end). Ok: bytes arrived (filled: the
  // buffer was filled, so more may wait); Again: nothing there; Gone: end of stream or an error.
  Io readSome(std::vector<std::uint8_t>& buffer, std::size_t& size, bool& filled);
  // The next event out of data[pos, size) (NeedMore when nothing whole is left); moves pos on.
  WsFrameParser::Event nextEvent(std::uint8_t* data, std::size_t size, std::size_t& pos);
  // Keeps bytes not handled yet (a frame still arriving, or what follows a move).
  void keepUnread(const std::uint8_t* data, std::size_t size);
  // Queues a frame and writes what it can. Gone: the socket failed or the backlog overflowed.
  Io sendFrame(std::uint8_t opcode, const std::uint8_t* data, std::size_t size);
  // Writes what is queued. Gone: the socket failed.
  Io writeQueued();
  bool wantsWrite() const { return outStart_ < out_.size(); }
  // Queues the close frame (only once); nothing is sent after it.
  void queueClose(std::uint16_t code, const std::string& reason);

  platform::ConnectionId id = 0;  // in the current worker's room service; 0 while it has none
  bool serviceKnows = false;      // the room service has it listed (not closed nor told)
  bool closeSent = false;         // our close frame is queued: no more data frames
  bool peerClosed = false;        // the peer's close frame came (or its stream ended)
  // It broke the protocol: what it still sends is read and dropped until it closes, so that
  // closing does not throw away our close frame with a reset.
  bool discarding = false;
  bool dead = false;              // to be closed and freed at the end of the loop pass
  bool writeWatched = false;      // the worker's poll watches for room to write
  std::int64_t closeDeadlineMs = 0;
  bool moving = false;                   // asked for another worker's room: it goes there
  platform::RoomService::Transfer transfer;  // what the room service hands on with it

 private:
  int fd_;
  std::string address_;  // the client's, for the per-address budgets
  ConnectionGate::Ticket ticket_;  // keeps the socket counted until it closes
  WsFrameParser parser_;
  std::vector<std::uint8_t> unread_;
  std::vector<std::uint8_t> out_;
  std::size_t outStart_ = 0;
};

}  // namespace server
