#include "room_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

namespace {
// Room for one whole client message and its frame header, with space to spare for the next.
std::size_t readBufferBytes(std::size_t maxMessageBytes) { return 2 * (maxMessageBytes + WsFrameParser::kMaxHeaderBytes); }
}  // namespace

RoomConnection::RoomConnection(int fd, std::vector<std::uint8_t> alreadyRead, std::size_t maxMessageBytes,
                               std::string address, ConnectionGate::Ticket ticket)
    : fd_(fd), address_(std::move(address)), ticket_(std::move(ticket)), parser_(maxMessageBytes), in_(std::move(alreadyRead)) {
  inEnd_ = in_.size();
  in_.resize(std::max(in_.size(), readBufferBytes(maxMessageBytes)));
}

RoomConnection::~RoomConnection() {
  if (fd_ >= 0) ::close(fd_);
}

RoomConnection::Io RoomConnection::readSome(bool& filled) {
  filled = false;
  if (inStart_ == inEnd_) inStart_ = inEnd_ = 0;
  if (inEnd_ == in_.size() && inStart_ > 0) {
    std::memmove(in_.data(), in_.data() + inStart_, inEnd_ - inStart_);
    inEnd_ -= inStart_;
    inStart_ = 0;
  }
  const std::size_t room = in_.size() - inEnd_;
  if (room == 0) {
    filled = true;  // a whole message is always under the buffer's size: the parser takes it first
    return Io::Ok;
  }
  const ssize_t n = ::recv(fd_, in_.data() + inEnd_, room, 0);
  if (n > 0) {
    inEnd_ += static_cast<std::size_t>(n);
    filled = static_cast<std::size_t>(n) == room;
    return Io::Ok;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Io::Again;
  return Io::Gone;
}

WsFrameParser::Event RoomConnection::nextEvent() {
  std::size_t used = 0;
  WsFrameParser::Event e = parser_.next(in_.data() + inStart_, inEnd_ - inStart_, used);
  inStart_ += used;
  return e;
}

RoomConnection::Io RoomConnection::sendFrame(std::uint8_t opcode, const std::uint8_t* data, std::size_t size) {
  if (closeSent) return Io::Ok;
  if (outStart_ == out_.size()) {
    out_.clear();
    outStart_ = 0;
  }
  appendWsFrame(out_, opcode, data, size);
  // It does not read: drop it rather than hold ever more for it.
  if (out_.size() - outStart_ > kMaxBacklogBytes) return Io::Gone;
  // Behind a write the socket could not take yet, the rest waits for room.
  if (writeWatched) return Io::Ok;
  return writeQueued();
}

RoomConnection::Io RoomConnection::writeQueued() {
  while (outStart_ < out_.size()) {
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
