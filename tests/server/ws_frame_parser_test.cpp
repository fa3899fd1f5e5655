// The WebSocket frames the server reads from phones: what is handed on, and what closes the
// connection with which code, fed whole and a byte at a time.
#include "ws_frame_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using server::WsFrameParser;
using Kind = WsFrameParser::Kind;
using Bytes = std::vector<std::uint8_t>;

// Builds client frames byte by byte, runs them through a WsFrameParser and compares what comes out
// as lines of text such as "close 1000 bye". frame() encodes one frame, concat() joins several
// into a stream, and events() plays the connection that feeds the parser and moves on by the
// number of bytes it reports as used. An error ends the run, since the parser reads nothing after
// it. The last test goes the other way and decodes what appendWsFrame() writes. The limit is on a
// whole message: 1000 bytes pass, 1001 do not.
constexpr std::size_t kLimit = 1000;

// The defaults make a normal client frame, so most rows give only the first byte and the payload.
// 0x82 is a complete binary frame (FIN plus opcode 2), and 0x02 is the same without FIN, the start
// of a fragmented one.
struct FrameSpec {
  std::uint8_t first;  // FIN, RSV and opcode
  std::string payload;
  bool masked = true;
  int lengthForm = 0;  // 0: the shortest, 16 or 64: that extended length even when not needed
};

Bytes frame(const FrameSpec& f) {
  Bytes out{f.first};
  const std::uint8_t maskBit = f.masked ? 0x80 : 0;
  const std::size_t n = f.payload.size();
  // Lengths up to 125 fit in the second byte, 126 announces two more bytes and 127 eight more,
  // high byte first. A payload of 300 thus gives 126, 0x01, 0x2C. The mask bit shares the second
  // byte with the length.
  if (f.lengthForm == 64 || (f.lengthForm == 0 && n > 0xFFFF)) {
    out.push_back(maskBit | 127);
    // Widened to 64 bits before shifting, because a shift by 56 would be undefined on a 32-bit
    // size_t.
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> (8 * i)));
  } else if (f.lengthForm == 16 || n > 125) {
    out.push_back(maskBit | 126);
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n));
  } else {
    out.push_back(static_cast<std::uint8_t>(maskBit | n));
  }
  const std::uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
  if (f.masked) out.insert(out.end(), mask, mask + 4);
  // Byte i is combined with mask byte i modulo 4, counted from the start of this frame's payload.
  // The first byte of "hello", 0x68, goes out as 0x68 ^ 0x12 = 0x7A.
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(f.payload[i]) ^ (f.masked ? mask[i & 3] : 0));
  return out;
}

Bytes concat(const std::vector<FrameSpec>& frames) {
  Bytes all;
  for (const auto& f : frames) {
    const Bytes b = frame(f);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

// Every event out of `bytes`, as lines, feeding them `step` bytes at a time (0: all at once).
std::vector<std::string> events(Bytes bytes, std::size_t step = 0) {
  WsFrameParser parser(kLimit);
  std::vector<std::string> lines;
  // With a step the window starts out empty, so the parser is also asked once with no bytes at all
  // and has to answer NeedMore.
  std::size_t start = 0, end = step == 0 ? bytes.size() : 0;
  while (true) {
    std::size_t used = 0;
    const auto e = parser.next(bytes.data() + start, end - start, used);
    // Moves on even when the answer is NeedMore, as the parser may have taken in part of a frame.
    // Bytes it did not use stay in the window and are offered again.
    start += used;
    if (e.kind == Kind::NeedMore) {
      // The run is over only when the parser wants more and there is nothing left to show; until
      // then the window grows by one step.
      if (end == bytes.size()) break;
      end = std::min(bytes.size(), end + step);
      continue;
    }
    // Copied before the next call to the parser, so the lines do not depend on how long the
    // event's data stays valid.
    const std::string data(reinterpret_cast<const char*>(e.data), e.size);
    switch (e.kind) {
      case Kind::Binary: lines.push_back("binary " + data); break;
      case Kind::Text: lines.push_back("text " + data); break;
      case Kind::Ping: lines.push_back("ping " + data); break;
      case Kind::Pong: lines.push_back("pong " + data); break;
      case Kind::Close: lines.push_back("close " + std::to_string(e.closeCode) + " " + e.reason); break;
      case Kind::Error: lines.push_back("error " + std::to_string(e.closeCode) + " " + e.reason); return lines;
      case Kind::NeedMore: break;
    }
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(WsFrameParser, ReadsWhatPhonesSendWholeOrInPieces) {
  struct Case {
    const char* what;
    std::vector<FrameSpec> frames;
    Lines expected;
  };
  const std::string big(kLimit, 'b');
  // The ping comes out before the message it interrupts, because abcdef is complete only with the
  // 0x80 frame. Close codes are the first two payload bytes, high byte first: 0x03E8 is 1000 and
  // 0x0FA0 is 4000. A close without any payload is reported as 1005.
  const std::vector<Case> cases = {
      {"one binary message", {{0x82, "hello"}}, {"binary hello"}},
      {"two in one read", {{0x82, "one"}, {0x82, "two"}}, {"binary one", "binary two"}},
      {"empty", {{0x82, ""}}, {"binary "}},
      {"16-bit length", {{0x82, std::string(300, 'x')}}, {"binary " + std::string(300, 'x')}},
      {"64-bit length for a short one", {{0x82, "long form", true, 64}}, {"binary long form"}},
      {"exactly the limit", {{0x82, big}}, {"binary " + big}},
      {"fragments with a ping between",
       {{0x02, "ab"}, {0x89, "p"}, {0x00, "cd"}, {0x80, "ef"}},
       {"ping p", "binary abcdef"}},
      {"text", {{0x81, "hi"}}, {"text hi"}},
      {"fragmented text", {{0x01, "h"}, {0x80, "i"}}, {"text hi"}},
      {"pong", {{0x8A, "x"}}, {"pong x"}},
      {"close with code and reason", {{0x88, std::string("\x03\xe8") + "bye"}}, {"close 1000 bye"}},
      {"close with a reason in UTF-8", {{0x88, std::string("\x03\xe9") + "\xc3\xa0 bient\xc3\xb4t"}}, {"close 1001 \xc3\xa0 bient\xc3\xb4t"}},
      {"close without a code", {{0x88, ""}}, {"close 1005 "}},
      {"close in the application range", {{0x88, std::string("\x0f\xa0", 2)}}, {"close 4000 "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(events(concat(c.frames)), c.expected) << c.what;
    // One byte at a time cuts every header, mask and payload at each possible place, and seven
    // lets the cuts fall unevenly. The events must be the same as for one whole read.
    EXPECT_EQ(events(concat(c.frames), 1), c.expected) << c.what << ", a byte at a time";
    EXPECT_EQ(events(concat(c.frames), 7), c.expected) << c.what << ", 7 bytes at a time";
  }
}

TEST(WsFrameParser, ProtocolBreachesCloseWithTheirCode) {
  struct Case {
    const char* what;
    std::vector<FrameSpec> frames;
    std::string expected;
  };
  // Each row breaks one rule. 0xC2 sets a reserved bit, and 0x09 is a ping without FIN. Code
  // 0x03ED is 1005, which stands for "no code" and may not be sent. The bytes C0 AF are an
  // overlong form of "/", and ED A0 80 encodes a surrogate. The last row goes over only with its
  // second fragment, 1000 + 1 bytes, so the sizes have to be added up.
  const std::vector<Case> cases = {
      {"unmasked", {{0x82, "x", false}}, "error 1002 client frames must be masked"},
      {"reserved bit", {{0xC2, "x"}}, "error 1002 reserved bits set"},
      {"unknown data opcode", {{0x83, "x"}}, "error 1002 unknown opcode"},
      {"unknown control opcode", {{0x8B, "x"}}, "error 1002 unknown opcode"},
      {"fragmented ping", {{0x09, "x"}}, "error 1002 fragmented control frame"},
      {"long ping", {{0x89, std::string(126, 'p')}}, "error 1002 control frame too long"},
      {"continuation first", {{0x80, "x"}}, "error 1002 continuation without a message"},
      {"new message mid-fragments", {{0x02, "a"}, {0x82, "b"}}, "error 1002 new message inside a fragmented one"},
      {"one byte close", {{0x88, "x"}}, "error 1002 bad close frame"},
      {"reserved close code", {{0x88, std::string("\x03\xed", 2)}}, "error 1002 bad close code"},
      {"close reason not UTF-8", {{0x88, std::string("\x03\xe8" "bye\xff", 6)}}, "error 1007 close reason is not UTF-8"},
      {"close reason overlong", {{0x88, std::string("\x03\xe8\xc0\xaf", 4)}}, "error 1007 close reason is not UTF-8"},
      {"close reason a surrogate", {{0x88, std::string("\x03\xe9\xed\xa0\x80", 5)}}, "error 1007 close reason is not UTF-8"},
      {"close reason cut mid-character", {{0x88, std::string("\x03\xe8\xc3", 3)}}, "error 1007 close reason is not UTF-8"},
      {"over the limit", {{0x82, std::string(kLimit + 1, 'x')}}, "error 1009 message too big"},
      {"fragments over the limit", {{0x02, std::string(kLimit, 'x')}, {0x80, "y"}}, "error 1009 message too big"},
  };
  for (const auto& c : cases) {
    const Lines got = events(concat(c.frames));
    // Stops here on an empty result, since back() on an empty vector is undefined.
    ASSERT_FALSE(got.empty()) << c.what;
    EXPECT_EQ(got.back(), c.expected) << c.what;
  }
}

TEST(WsFrameParser, AnOversizedMessageIsRefusedFromItsHeaderAlone) {
  // A header that announces 4 GB: refused at once, not after waiting for the payload.
  Bytes header{0x82, 0x80 | 127, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4};
  WsFrameParser parser(kLimit);
  std::size_t used = 0;
  // Only the 14 header bytes are handed over, so the error has to come from the announced length.
  const auto e = parser.next(header.data(), header.size(), used);
  EXPECT_EQ(e.kind, Kind::Error);
  EXPECT_EQ(e.closeCode, 1009);
  // Nothing more is read after a breach.
  Bytes ok = frame({0x82, "x"});
  // A new parser would report this frame as a binary message, so NeedMore shows that the breach is
  // remembered.
  EXPECT_EQ(parser.next(ok.data(), ok.size(), used).kind, Kind::NeedMore);
}

TEST(WsFrameParser, ServerFramesUseTheShortestLength) {
  struct Case {
    std::size_t size;
    std::size_t header;
  };
  // The sizes lie on both sides of each change of form: 125 is the last with a 2-byte header, 126
  // the first with 4, and 65536 the first with 10.
  for (const Case c : {Case{0, 2}, Case{125, 2}, Case{126, 4}, Case{65535, 4}, Case{65536, 10}}) {
    const Bytes payload(c.size, 0x5a);
    Bytes out{0xEE};  // what was queued before stays
    server::appendWsFrame(out, 0x2, payload.data(), payload.size());
    // The 1 is the byte queued beforehand, so the frame starts at out[1] and its length at out[2].
    // It is an ASSERT because the lines below read at fixed places in the buffer.
    ASSERT_EQ(out.size(), 1 + c.header + c.size) << c.size;
    EXPECT_EQ(out[1], 0x82) << c.size;
    std::uint64_t length = out[2] & 0x7F;
    // Puts the extended length together again, high byte first: 65535 arrives as 126, 0xFF, 0xFF,
    // and 65536 as 127 and eight bytes.
    if (length == 126) length = static_cast<std::uint64_t>(out[3]) << 8 | out[4];
    if (length == 127) {
      length = 0;
      for (int i = 0; i < 8; ++i) length = length << 8 | out[3 + i];
    }
    EXPECT_EQ(length, c.size);
    EXPECT_EQ(out[2] & 0x80, 0) << "server frames are not masked";
  }
}

}  // namespace
