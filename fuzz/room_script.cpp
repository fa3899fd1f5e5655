/*
 * Turns raw bytes into room commands one at a time, and commands back into bytes. next() moves the
 * caller's pointer and size past what it reads, so repeated calls walk the input until one returns
 * false. write() lays out each kind as next() parses it, so a format change has to be made in
 * both. fillMessages() stands apart: it builds encoded protocol messages, not script bytes.
 */
#include "room_script.h"

#include "platform/net/wire/wire_codec.h"

namespace fuzz {

// One command: a kind byte, a peer byte, then per kind: Open an address byte, Send a two-byte
// length and the message, Advance a two-byte count of 10 ms steps.
bool RoomScript::next(const std::uint8_t*& data, std::size_t& size, RoomCommand& out) {
  if (size < 2) return false;
  out = RoomCommand{};
  // The modulo keeps Count itself from coming out: with eight kinds, byte 9 gives 1, Send.
  out.kind = static_cast<RoomCommand::Kind>(data[0] % static_cast<std::uint8_t>(RoomCommand::Kind::Count));
  out.peer = static_cast<std::uint8_t>(data[1] % kMaxPeers);
  data += 2;
  size -= 2;
  switch (out.kind) {
    case RoomCommand::Kind::Open:
      // From here on a false return has already consumed the header and left out half filled, so
      // out must not be used.
      if (size < 1) return false;
      out.address = data[0];
      data += 1;
      size -= 1;
      return true;
    case RoomCommand::Kind::Send: {
      if (size < 2) return false;
      std::size_t length = (static_cast<std::size_t>(data[0]) << 8 | data[1]);
      data += 2;
      size -= 2;
      // A length past the bytes left takes what is left.
      if (length > size) length = size;
      // Only the capped length is consumed; bytes beyond it are read as the next commands.
      if (length > kMaxMessageBytes) length = kMaxMessageBytes;
      out.message.assign(data, data + length);
      data += length;
      size -= length;
      return true;
    }
    case RoomCommand::Kind::Advance:
      if (size < 2) return false;
      out.ms = 10u * (static_cast<std::uint32_t>(data[0]) << 8 | data[1]);
      data += 2;
      size -= 2;
      return true;
    default:
      return true;
  }
}

std::vector<std::vector<std::uint8_t>> RoomScript::fillMessages(int seat, int objectsMade) {
  using namespace platform::wire;
  std::vector<std::vector<std::uint8_t>> out(2);
  WireCodec::beginMessage(out[0]);
  for (std::size_t i = 0; i < kMaxPropertiesPerPlayer; ++i) {
    WireCodec::encode(ClientRecord{SetProperty{"k" + std::to_string(i), std::string(kMaxPropertyStringBytes / 4, 'v')}}, out[0]);
  }
  WireCodec::beginMessage(out[1]);
  // Numbering continues after the objects already made: with 3 made, the first is 4. At the limit
  // no object records are added.
  for (int n = objectsMade + 1; n <= kMaxObjectsPerPlayer; ++n) {
    const Instantiate object{kFirstPlayerObjectId * seat + n, std::string(kMaxTemplateNameBytes / 4, 't'), 1, 2, 3};
    WireCodec::encode(ClientRecord{object}, out[1]);
  }
  return out;
}

void RoomScript::write(const RoomCommand& command, std::vector<std::uint8_t>& out) {
  out.push_back(static_cast<std::uint8_t>(command.kind));
  // Written unreduced, so peer 10 reads back as 2.
  out.push_back(command.peer);
  switch (command.kind) {
    case RoomCommand::Kind::Open:
      out.push_back(command.address);
      break;
    case RoomCommand::Kind::Send: {
      // Messages above 64 KB do not fit the length; the service refuses those unread anyway.
      const std::size_t n = command.message.size() > 0xFFFF ? 0xFFFF : command.message.size();
      out.push_back(static_cast<std::uint8_t>(n >> 8));
      out.push_back(static_cast<std::uint8_t>(n & 0xFF));
      out.insert(out.end(), command.message.begin(), command.message.begin() + static_cast<std::ptrdiff_t>(n));
      break;
    }
    case RoomCommand::Kind::Advance: {
      // Rounds down to whole steps: 25 ms is written as 2 and reads back as 20 ms.
      const std::uint32_t steps = command.ms / 10 > 0xFFFF ? 0xFFFF : command.ms / 10;
      out.push_back(static_cast<std::uint8_t>(steps >> 8));
      out.push_back(static_cast<std::uint8_t>(steps & 0xFF));
      break;
    }
    default:
      break;
  }
}

}  // namespace fuzz
