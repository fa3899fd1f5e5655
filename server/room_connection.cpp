/*
 * Moves bytes between one non-blocking socket and its worker, with frame parsing on the way in and
 * a single output buffer on the way out. The worker takes the kept bytes, reads more behind them,
 * draws events until none is whole, and keeps the remainder. Outgoing frames are appended to the
 * buffer and written from outStart_ on, so a partial write resumes where it stopped.
 */
#include "room_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

// Takes over the descriptor, which the destructor closes. The bytes read before the upgrade become
// the first unread piece, ahead of what the socket delivers.
RoomConnection::RoomConnection(int fd, std::vector<std::uint8_t> alreadyRead, std::size_t maxMessageBytes,
                               std::string address, ConnectionGate::Ticket ticket)
    : fd_(fd), address_(std::move(address)), ticket_(std::move(ticket)), parser_(maxMessageBytes),
      unread_(std::move(alreadyRead)) {}

RoomConnection::~RoomConnection() {
  if (fd_ >= 0) ::close(fd_);
}

// The buffer must hold at least what was kept, because the kept bytes are cleared whatever was
// copied.
std::size_t RoomConnection::takeUnread(std::vector<std::uint8_t>& buffer) {
  const std::size_t n = std::min(unread_.size(), buffer.size());
  if (n) std::memcpy(buffer.data(), unread_.data(), n);
  unread_.clear();
  return n;
}

void RoomConnection::keepUnread(const std::uint8_t* data, std::size_t size) {
  unread_.assign(data, data + size);
  if (size == 0 && unread_.capacity() > 4096) unread_.shrink_to_fit();  // a big frame's piece is not held on to
}

RoomConnection::Io RoomConnection::readSome(std::vector<std::uint8_t>& buffer, std::size_t& size, bool& filled) {
  filled = false;
  const std::size_t room = buffer.size() - size;
  // A recv of zero bytes returns 0, which below would look like the end of the stream.
  if (room == 0) {
    filled = true;
    return Io::Ok;
  }
  const ssize_t n = ::recv(fd_, buffer.data() + size, room, 0);
  if (n > 0) {
    size += static_cast<std::size_t>(n);
    filled = static_cast<std::size_t>(n) == room;
    return Io::Ok;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Io::Again;
  return Io::Gone;
}

WsFrameParser::Event RoomConnection::nextEvent(std::uint8_t* data, std::size_t size, std::size_t& pos) {
  std::size_t used = 0;
  WsFrameParser::Event e = parser_.next(data + pos, size - pos, used);
  pos += used;
  return e;
}

RoomConnection::Io RoomConnection::sendFrame(std::uint8_t opcode, const std::uint8_t* data, std::size_t size) {
  if (closeSent) return Io::Ok;
  if (outStart_ == out_.size()) {
    out_.clear();
    outStart_ = 0;
  }
  // The limit covers unsent bytes, headers included, and is tested before writing, so one frame
  // above it gives Gone even on an idle socket.
  appendWsFrame(out_, opcode, data, size);
  // It does not read: drop it rather than hold ever more for it.
  if (out_.size() - outStart_ > kMaxBacklogBytes) return Io::Gone;
  // Behind a write the socket could not take yet, the rest waits for room.
  if (writeWatched) return Io::Ok;
  return writeQueued();
}

RoomConnection::Io RoomConnection::writeQueued() {
  while (outStart_ < out_.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that could
    // end the process.
    const ssize_t n = ::send(fd_, out_.data() + outStart_, out_.size() - outStart_, MSG_NOSIGNAL);
    if (n > 0) {
      outStart_ += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Io::Again;
    if (n < 0 && errno == EINTR) continue;
    return Io::Gone;
  }
  out_.clear();
  outStart_ = 0;
  return Io::Ok;
}

// Only queues; the caller still has to run writeQueued(). Code 1005 means "no status" and may not
// be sent, so it gives an empty payload. Others go high byte first: 1001 becomes 03 E9.
void RoomConnection::queueClose(std::uint16_t code, const std::string& reason) {
  if (closeSent) return;
  // A close reason must fit a control frame (125 bytes with the code).
  std::uint8_t payload[WsFrameParser::kMaxControlBytes];
  std::size_t size = 0;
  if (code != 1005) {
    payload[0] = static_cast<std::uint8_t>(code >> 8);
    payload[1] = static_cast<std::uint8_t>(code);
    const std::size_t reasonBytes = std::min<std::size_t>(reason.size(), 120);
    std::memcpy(payload + 2, reason.data(), reasonBytes);
    size = 2 + reasonBytes;
  }
  if (outStart_ == out_.size()) {
    out_.clear();
    outStart_ = 0;
  }
  appendWsFrame(out_, 0x8, payload, size);
  closeSent = true;
}

}  // namespace server
