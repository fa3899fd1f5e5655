#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/wire/call_names.h"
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
  BadVarint,
  UnknownCallNumber,
  TooManyCallNames,
};

// The one encoding of the room service, used by the server and by every client transport.
// Decoding checks everything: header, kinds, lengths, field types, ranges and string limits.
// A message with any bad record is rejected whole and nothing of it is returned.
class WireCodec {
 public:
  // Starts a message: the magic byte and the protocol version.
  static void beginMessage(std::vector<std::uint8_t>& out);
  static constexpr std::size_t kHeaderBytes = 2;

  // Appends one record to a begun message. With `names` (the writer's table of this direction of
  // the connection) a call's name goes by number once numbered; without, it is written out and
  // the record reads the same on any connection.
  static void encode(const ClientRecord& record, std::vector<std::uint8_t>& out, CallNames* names = nullptr);
  static void encode(const ServerRecord& record, std::vector<std::uint8_t>& out, CallNames* names = nullptr);

  // Decodes a whole message from a client (limit kMaxClientMessageBytes) or from the server
  // (limit kMaxServerMessageBytes), with `names` the reader's table of that direction. Without a
  // table a call by number is refused. On error `out` is left empty and `names` as it was.
  static DecodeError decode(const std::uint8_t* data, std::size_t size, std::vector<ClientRecord>& out,
                            CallNames* names = nullptr);
  static DecodeError decode(const std::uint8_t* data, std::size_t size, std::vector<ServerRecord>& out,
                            CallNames* names = nullptr);

  static const char* errorText(DecodeError error);
};

}  // namespace platform::wire
