#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/wire/wire_message.h"

namespace platform::wire {

enum class DecodeError : std::uint8_t {
  None,
  MessageTooLarge,
  BadHeader,
  UnsupportedVersion,
  EmptyMessage,
  TooManyRecords,
  Truncated,
  UnknownKind,
  LengthMismatch,
  StringTooLong,
  EmptyName,
  BadUtf8,
  BadName,
  BadFlag,
  BadValueType,
  TooManyArgs,
  TooManyProperties,
  OutOfRange,
  NotFinite,
};

// The one encoding of the room service, used by the server and by every client transport.
// Decoding checks everything: header, kinds, lengths, field types, ranges and string limits.
// A message with any bad record is rejected whole and nothing of it is returned.
class WireCodec {
 public:
  // Starts a message: the magic byte and the protocol version.
  static void beginMessage(std::vector<std::uint8_t>& out);
  static constexpr std::size_t kHeaderBytes = 2;

  // Appends one record to a begun message.
  static void encode(const ClientRecord& record, std::vector<std::uint8_t>& out);
  static void encode(const ServerRecord& record, std::vector<std::uint8_t>& out);

  // Decodes a whole message from a client (limit kMaxClientMessageBytes) or from the server
  // (limit kMaxServerMessageBytes). On error `out` is left empty.
  static DecodeError decode(const std::uint8_t* data, std::size_t size, std::vector<ClientRecord>& out);
  static DecodeError decode(const std::uint8_t* data, std::size_t size, std::vector<ServerRecord>& out);

  static const char* errorText(DecodeError error);
};

}  // namespace platform::wire
