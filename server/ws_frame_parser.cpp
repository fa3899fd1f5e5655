/*
 * Turns a byte buffer of masked client frames into one event per call of next(), and builds the
 * unmasked frames that go back. Single-frame payloads are handed out where they lie in the
 * caller's buffer, while fragments gather in fragments_ across calls until the final one. A
 * control frame between fragments is returned at once and leaves the gathered message untouched.
 * The caller drops `consumed` bytes after each call and offers the rest again with more input
 * behind it.
 */
#include "ws_frame_parser.h"

#include <cstring>

#include "platform/net/wire/wire_text.h"

namespace server {

namespace {

constexpr std::uint8_t kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xA;

bool closeCodeAllowed(std::uint16_t code) {
  // The codes a peer may put on the wire: 1004-1006 and 1015 are for reporting only.
  if (code >= 3000 && code <= 4999) return true;
  return code >= 1000 && code <= 1014 && code != 1004 && code != 1005 && code != 1006;
}

}  // namespace

// Latches failed_, so later calls to next() return NeedMore with nothing consumed. The error is
// therefore reported once.
WsFrameParser::Event WsFrameParser::fail(std::uint16_t code, const char* reason) {
  failed_ = true;
  Event e;
  e.kind = Kind::Error;
  e.closeCode = code;
  e.reason = reason;
  return e;
}

WsFrameParser::Event WsFrameParser::next(std::uint8_t* data, std::size_t size, std::size_t& consumed) {
  consumed = 0;
  if (failed_) return {};
  while (true) {
    // Moves past 0 only when the loop has already swallowed a fragment in this call. A NeedMore
    // from here on still reports those bytes as consumed.
    const std::size_t start = consumed;
    const std::size_t left = size - start;
    std::uint8_t* p = data + start;
    if (left < 2) return {};
    const bool fin = (p[0] & 0x80) != 0;
    const std::uint8_t opcode = p[0] & 0x0F;
    if ((p[0] & 0x70) != 0) return fail(1002, "reserved bits set");
    if ((p[1] & 0x80) == 0) return fail(1002, "client frames must be masked");
    std::uint64_t length = p[1] & 0x7F;
    std::size_t header = 2;
    if (length == 126) {
      if (left < 4) return {};
      length = static_cast<std::uint64_t>(p[2]) << 8 | p[3];
      header = 4;
    } else if (length == 127) {
      if (left < 10) return {};
      length = 0;
      for (int i = 0; i < 8; ++i) length = length << 8 | p[2 + i];
      header = 10;
    }
    const bool control = (opcode & 0x8) != 0;
    if (control) {
      if (opcode != kClose && opcode != kPing && opcode != kPong) return fail(1002, "unknown opcode");
      if (!fin) return fail(1002, "fragmented control frame");
      if (length > kMaxControlBytes) return fail(1002, "control frame too long");
    } else {
      if (opcode != kContinuation && opcode != kText && opcode != kBinary) return fail(1002, "unknown opcode");
      if (opcode == kContinuation && !fragmented_) return fail(1002, "continuation without a message");
      if (opcode != kContinuation && fragmented_) return fail(1002, "new message inside a fragmented one");
      // What is gathered never exceeds maxMessage_, because every fragment passed this test, so
      // the subtraction cannot wrap. With a limit of 100 and 60 bytes gathered, a continuation of
      // 41 is refused.
      const std::uint64_t sofar = opcode == kContinuation ? fragments_.size() : 0;
      if (length > maxMessage_ - sofar) return fail(1009, "message too big");
    }
    header += 4;  // the mask
    // Comparing by subtraction keeps a huge 64-bit length from overflowing a sum. Nothing has been
    // modified yet, so a partial frame can be offered again.
    if (left < header || left - header < length) return {};
    const std::uint8_t* mask = p + header - 4;
    std::uint8_t* payload = p + header;
    // XOR a second time would mask the bytes again, so this runs only once the whole frame is
    // present and about to be consumed.
    for (std::size_t i = 0; i < length; ++i) payload[i] ^= mask[i & 3];
    consumed = start + header + static_cast<std::size_t>(length);

    Event e;
    e.data = payload;
    e.size = static_cast<std::size_t>(length);
    if (control) {
      if (opcode == kPing) e.kind = Kind::Ping;
      if (opcode == kPong) e.kind = Kind::Pong;
      if (opcode == kClose) {
        if (length == 1) return fail(1002, "bad close frame");
        e.kind = Kind::Close;
        // Stands for a close without a code; it is set here directly because closeCodeAllowed()
        // refuses it from the wire.
        e.closeCode = 1005;
        if (length >= 2) {
          // Big-endian: bytes 0x03 0xE8 give 1000.
          e.closeCode = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
          if (!closeCodeAllowed(e.closeCode)) return fail(1002, "bad close code");
          e.reason.assign(reinterpret_cast<const char*>(payload + 2), e.size - 2);
          if (!platform::wire::isValidUtf8(e.reason)) return fail(1007, "close reason is not UTF-8");
        }
      }
      return e;
    }
    if (opcode != kContinuation && fin) {
      e.kind = opcode == kText ? Kind::Text : Kind::Binary;
      return e;
    }
    // Fragments gather in the parser's buffer until the final one.
    if (opcode != kContinuation) {
      fragmented_ = true;
      fragmentedText_ = opcode == kText;
      // Cleared at the next message's start, not when one completes, since the event just returned
      // still points into this buffer.
      fragments_.clear();
    }
    fragments_.insert(fragments_.end(), payload, payload + length);
    if (!fin) continue;
    fragmented_ = false;
    e.kind = fragmentedText_ ? Kind::Text : Kind::Binary;
    e.data = fragments_.data();
    e.size = fragments_.size();
    return e;
  }
}

// `payload` must not point into `out`, as the resize may move its storage. The length takes the
// shortest form: 300 bytes are written as 126, 0x01, 0x2C.
void appendWsFrame(std::vector<std::uint8_t>& out, std::uint8_t opcode, const std::uint8_t* payload, std::size_t size) {
  std::uint8_t header[10];
  std::size_t n = 0;
  header[n++] = static_cast<std::uint8_t>(0x80 | opcode);
  if (size <= 125) {
    header[n++] = static_cast<std::uint8_t>(size);
  } else if (size <= 0xFFFF) {
    header[n++] = 126;
    header[n++] = static_cast<std::uint8_t>(size >> 8);
    header[n++] = static_cast<std::uint8_t>(size);
  } else {
    header[n++] = 127;
    for (int i = 7; i >= 0; --i) header[n++] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(size) >> (8 * i));
  }
  const std::size_t at = out.size();
  out.resize(at + n + size);
  std::memcpy(out.data() + at, header, n);
  // An empty payload may come with a null pointer, which memcpy must not be given.
  if (size) std::memcpy(out.data() + at + n, payload, size);
}

}  // namespace server
