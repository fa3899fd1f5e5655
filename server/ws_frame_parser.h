#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// Reads the WebSocket frames a client sends (RFC 6455, no extensions) out of a byte buffer and
// assembles them into messages. Everything is checked: client frames must be masked, reserved
// bits clear, opcodes known, control frames final and at most 125 bytes, continuations in
// order, a close's code one a peer may send and its reason UTF-8, and no message longer than the limit (refused from its header, before its payload is
// read). Payloads are unmasked in place; a message in one frame is handed out where it lies.
class WsFrameParser {
 public:
  enum class Kind {
    NeedMore,  // no whole frame yet
    Binary,
    Text,
    Ping,
    Pong,
    Close,  // the peer's close: closeCode (1005 when it gave none) and reason
    Error,  // the peer broke the protocol: closeCode and reason to close with
  };
  struct Event {
    Kind kind = Kind::NeedMore;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::uint16_t closeCode = 0;
    std::string reason;
  };

  static constexpr std::size_t kMaxControlBytes = 125;
  // The most a frame header takes: 2 bytes, an 8-byte length and the 4-byte mask.
  static constexpr std::size_t kMaxHeaderBytes = 14;

  explicit WsFrameParser(std::size_t maxMessageBytes) : maxMessage_(maxMessageBytes) {}

  // Looks at data[0, size) for the next event; `consumed` says how many bytes it used (with
  // NeedMore too: the fragments of a message it has taken into its own buffer). Data, Ping and Close payloads point into `data` or into the parser's own
  // assembly buffer, and stay valid until the next call. After an Error, nothing more is read.
  Event next(std::uint8_t* data, std::size_t size, std::size_t& consumed);

 private:
  Event fail(std::uint16_t code, const char* reason);
  std::size_t maxMessage_;
  std::vector<std::uint8_t> fragments_;  // a fragmented message so far
  bool fragmented_ = false;
  bool fragmentedText_ = false;
  bool failed_ = false;
};

// Appends one unmasked server frame (FIN set) of `size` payload bytes: the header, then the
// payload.
void appendWsFrame(std::vector<std::uint8_t>& out, std::uint8_t opcode, const std::uint8_t* payload, std::size_t size);

}  // namespace server
