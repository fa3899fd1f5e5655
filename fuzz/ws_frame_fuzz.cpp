// The WebSocket frame reader on any bytes, under each of a few message limits (its own, and the
// edges around the control-frame and length-form sizes). The bytes are read whole, then again a
// byte at a time as a socket could deliver them: both readings must give the same events. Every
// frame the reader accepts is read again by a plain reference reader that trusts its input, and
// must say the same; what the reader hands on keeps to its limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/wire/wire_text.h"
#include "ws_frame_parser.h"

namespace {

using server::WsFrameParser;
using Kind = WsFrameParser::Kind;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void broken() { std::abort(); }

struct Seen {
  Kind kind;
  Bytes data;
  std::uint16_t code;
  std::string reason;
  bool operator==(const Seen& o) const { return kind == o.kind && data == o.data && code == o.code && reason == o.reason; }
};

Seen copyOf(const WsFrameParser::Event& e) {
  return {e.kind, Bytes(e.data, e.data + e.size), e.closeCode, e.reason};
}

// Whole: one buffer, read until the reader wants more or fails.
std::vector<Seen> readWhole(Bytes bytes, std::size_t limit) {
  WsFrameParser parser(limit);
  std::vector<Seen> out;
  std::size_t at = 0;
  while (true) {
    std::size_t used = 0;
    const auto e = parser.next(bytes.data() + at, bytes.size() - at, used);
    if (used > bytes.size() - at) broken();
    at += used;
    if (e.kind == Kind::NeedMore) return out;
    out.push_back(copyOf(e));
    if (e.kind == Kind::Error) return out;
  }
}

// A byte at a time: what is not used stays at the front of the buffer for the next call.
std::vector<Seen> readByBytes(const Bytes& bytes, std::size_t limit) {
  WsFrameParser parser(limit);
  std::vector<Seen> out;
  Bytes pending;
  for (std::uint8_t b : bytes) {
    pending.push_back(b);
    while (true) {
      std::size_t used = 0;
      const auto e = parser.next(pending.data(), pending.size(), used);
      if (used > pending.size()) broken();
      if (e.kind != Kind::NeedMore) out.push_back(copyOf(e));
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
      if (e.kind == Kind::Error) return out;
      if (e.kind == Kind::NeedMore) break;
    }
  }
  return out;
}

// The reference: frames as RFC 6455 lays them out, without a single check.
std::vector<Seen> readPlainly(const Bytes& bytes, std::size_t events) {
  std::vector<Seen> out;
  Bytes message;
  bool text = false;
  std::size_t at = 0;
  while (out.size() < events) {
    if (bytes.size() - at < 2) broken();  // the reader handed on more than there is
    const std::uint8_t first = bytes[at], second = bytes[at + 1];
    std::uint64_t length = second & 0x7F;
    at += 2;
    const std::size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
    if (extra) {
      length = 0;
      for (std::size_t i = 0; i < extra; ++i) length = length << 8 | bytes[at + i];
      at += extra;
    }
    const std::uint8_t* mask = &bytes[at];
    at += 4;
    Bytes payload(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] ^= mask[i % 4];
    at += static_cast<std::size_t>(length);
    const std::uint8_t opcode = first & 0x0F;
    const bool fin = (first & 0x80) != 0;
    switch (opcode) {
      case 0x8: {
        std::uint16_t code = 1005;
        std::string reason;
        if (payload.size() >= 2) {
          code = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
          reason.assign(payload.begin() + 2, payload.end());
        }
        out.push_back({Kind::Close, payload, code, reason});
        break;
      }
      case 0x9: out.push_back({Kind::Ping, payload, 0, ""}); break;
      case 0xA: out.push_back({Kind::Pong, payload, 0, ""}); break;
      default:
        if (opcode != 0) {
          message.clear();
          text = opcode == 0x1;
        }
        message.insert(message.end(), payload.begin(), payload.end());
        if (fin) out.push_back({text ? Kind::Text : Kind::Binary, message, 0, ""});
        break;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::size_t kLimits[] = {0, 1, 125, 126, 65535, 65536, 16 * 1024, 1000};
  const std::size_t limit = kLimits[data[0] % 8];
  const Bytes bytes(data + 1, data + size);

  const std::vector<Seen> whole = readWhole(bytes, limit);
  if (readByBytes(bytes, limit) != whole) broken();

  std::size_t accepted = whole.size();
  if (!whole.empty() && whole.back().kind == Kind::Error) {
    --accepted;
    const std::uint16_t code = whole.back().code;
    if (code != 1002 && code != 1007 && code != 1009) broken();
  }
  const std::vector<Seen> plain = readPlainly(bytes, accepted);
  for (std::size_t i = 0; i < accepted; ++i) {
    const Seen& e = whole[i];
    Seen expected = plain[i];
    // The close event's payload is what the reader hands on: the code bytes and the reason.
    if (!(e == expected)) broken();
    switch (e.kind) {
      case Kind::Binary:
      case Kind::Text:
        if (e.data.size() > limit) broken();
        break;
      case Kind::Close:
        if (!platform::wire::isValidUtf8(e.reason)) broken();
        if (e.code != 1005 && (e.code < 1000 || e.code == 1004 || e.code == 1006 || (e.code > 1014 && e.code < 3000) || e.code > 4999)) broken();
        [[fallthrough]];
      default:
        if (e.data.size() > WsFrameParser::kMaxControlBytes) broken();
        break;
    }
  }
  return 0;
}
