/*
 * Turns records into message bytes and back. A message is a two-byte header followed by records,
 * each a kind byte, a varint length and the fields. The kind is a first number plus the variant's
 * index, so the order of the variant's alternatives is part of the wire format. The same fields()
 * call serves both directions, given a Writer or a Reader. beginMessage() has to come before the
 * encode() calls, which append to the same buffer, while decoding takes a whole message or
 * nothing.
 */
#include "platform/net/wire/wire_codec.h"

#include <stdexcept>
#include <type_traits>
#include <variant>

#include "platform/net/wire/wire_fields.h"
#include "platform/net/wire/wire_reader.h"
#include "platform/net/wire/wire_varint.h"
#include "platform/net/wire/wire_writer.h"

namespace platform::wire {
namespace {

using detail::fields;
using detail::getVarint;
using detail::putVarint;
using detail::Reader;
using detail::VarintRead;
using detail::Writer;

template <class Variant>
void encodeRecord(const Variant& record, std::uint8_t firstKind, std::vector<std::uint8_t>& out, CallNames* names) {
  out.push_back(static_cast<std::uint8_t>(firstKind + record.index()));
  // One byte for the length, which almost every record needs; more are made room for after.
  const std::size_t lengthAt = out.size();
  out.push_back(0);
  Writer w(out, names);
  // fields() also fills records for the Reader and so takes them as mutable; the const is cast
  // away for that, and writing must leave m unchanged.
  std::visit([&](const auto& m) { fields(w, const_cast<std::decay_t<decltype(m)>&>(m)); }, record);
  const std::size_t len = out.size() - lengthAt - 1;
  // The same limit decodeRecords() puts on a length. When this throws, out still holds the partly
  // written record.
  if (len > 0xFFFF) throw std::length_error("record too long to encode");
  std::vector<std::uint8_t> length;
  putVarint(length, static_cast<std::uint32_t>(len));
  out[lengthAt] = length[0];
  // If the length takes two bytes, the first has replaced the placeholder and the second is
  // inserted here, moving the fields up by one. A one-byte length inserts nothing.
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(lengthAt) + 1, length.begin() + 1, length.end());
}

// Builds the variant alternative for a kind index at run time.
template <class Variant, std::size_t I = 0>
bool emplaceKind(Variant& v, std::size_t index) {
  // Recursion turns the run-time index into a compile-time one: index 2 passes I = 0 and 1 and is
  // built at I = 2. An index past the last alternative ends in false, with v unchanged.
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index == I) {
      v.template emplace<I>();
      return true;
    }
    return emplaceKind<Variant, I + 1>(v, index);
  } else {
    return false;
  }
}

template <class Variant>
DecodeError decodeRecords(const std::uint8_t* data, std::size_t size, std::uint8_t firstKind, std::vector<Variant>& out,
                          CallNames* names) {
  // decodeMessage() has already checked that the header is there, so pos is at most size.
  std::size_t pos = WireCodec::kHeaderBytes;
  if (pos == size) return DecodeError::EmptyMessage;
  while (pos < size) {
    // Tested before a further record is read, so a message with exactly the maximum passes. The
    // count relies on out being empty at the start.
    if (out.size() == kMaxRecordsPerMessage) return DecodeError::TooManyRecords;
    const std::uint8_t kind = data[pos++];
    std::uint32_t len = 0;
    const VarintRead lengthRead = getVarint(data, size, pos, len);
    if (lengthRead == VarintRead::Cut) return DecodeError::Truncated;
    if (lengthRead == VarintRead::Bad || len > 0xFFFF) return DecodeError::BadVarint;
    // Comparing with what is left avoids a sum pos + len that could wrap.
    if (size - pos < len) return DecodeError::Truncated;
    Variant record;
    // The lower bound comes first because a negative difference would turn into a huge index. If
    // firstKind were 16, kind 18 would build alternative 2.
    if (kind < firstKind || !emplaceKind(record, kind - firstKind)) return DecodeError::UnknownKind;
    // The Reader is given just this record's len bytes, so its end is the record's end and not the
    // message's.
    Reader r(data + pos, len, names);
    std::visit([&](auto& m) { fields(r, m); }, record);
    DecodeError e = r.error();
    // An error from the fields themselves takes precedence; leftover bytes count only when the
    // fields read well.
    if (e == DecodeError::None && !r.atEnd()) e = DecodeError::LengthMismatch;
    if (e != DecodeError::None) return e;
    out.push_back(std::move(record));
    pos += len;
  }
  return DecodeError::None;
}

template <class Variant>
DecodeError decodeMessage(const std::uint8_t* data, std::size_t size, std::size_t maxBytes,
                          std::uint8_t firstKind, std::vector<Variant>& out, CallNames* names) {
  out.clear();
  if (size > maxBytes) return DecodeError::MessageTooLarge;
  // The size is tested before data[0] and data[1] are touched, so an empty message gives BadHeader
  // without a read.
  if (size < WireCodec::kHeaderBytes || data[0] != kMagic) return DecodeError::BadHeader;
  if (data[1] != kProtocolVersion) return DecodeError::UnsupportedVersion;
  // Names are numbered while records decode. If the table held 5 and a bad message added 2, it is
  // cut back to 5, so later numbers keep their meaning.
  const std::size_t namesBefore = names ? names->size() : 0;
  const DecodeError e = decodeRecords(data, size, firstKind, out, names);
  if (e != DecodeError::None) {
    // Nothing of a rejected message counts, the names it numbered neither.
    out.clear();
    if (names) names->truncate(namesBefore);
  }
  return e;
}

}  // namespace

// Appends without clearing, so a reused buffer has to be emptied by the caller.
void WireCodec::beginMessage(std::vector<std::uint8_t>& out) {
  out.push_back(kMagic);
  out.push_back(kProtocolVersion);
}

void WireCodec::encode(const ClientRecord& record, std::vector<std::uint8_t>& out, CallNames* names) {
  encodeRecord(record, kFirstClientKind, out, names);
}

void WireCodec::encode(const ServerRecord& record, std::vector<std::uint8_t>& out, CallNames* names) {
  encodeRecord(record, kFirstServerKind, out, names);
}

// The two decode() overloads differ in size limit and first kind, so each direction accepts its
// own range of kinds.
DecodeError WireCodec::decode(const std::uint8_t* data, std::size_t size, std::vector<ClientRecord>& out,
                              CallNames* names) {
  return decodeMessage(data, size, kMaxClientMessageBytes, kFirstClientKind, out, names);
}

DecodeError WireCodec::decode(const std::uint8_t* data, std::size_t size, std::vector<ServerRecord>& out,
                              CallNames* names) {
  return decodeMessage(data, size, kMaxServerMessageBytes, kFirstServerKind, out, names);
}

const char* WireCodec::errorText(DecodeError error) {
  switch (error) {
    case DecodeError::None: return "no error";
    case DecodeError::MessageTooLarge: return "message too large";
    case DecodeError::BadHeader: return "bad message header";
    case DecodeError::UnsupportedVersion: return "unsupported protocol version";
    case DecodeError::EmptyMessage: return "message holds no records";
    case DecodeError::TooManyRecords: return "too many records in one message";
    case DecodeError::Truncated: return "truncated record";
    case DecodeError::UnknownKind: return "unknown record kind";
    case DecodeError::LengthMismatch: return "record length does not match its fields";
    case DecodeError::StringTooLong: return "string too long";
    case DecodeError::EmptyName: return "empty name";
    case DecodeError::BadUtf8: return "string is not valid UTF-8";
    case DecodeError::BadName: return "name holds control characters";
    case DecodeError::BadFlag: return "flag is neither 0 nor 1";
    case DecodeError::BadValueType: return "unknown value type";
    case DecodeError::TooManyArgs: return "too many arguments";
    case DecodeError::TooManyProperties: return "too many properties";
    case DecodeError::OutOfRange: return "value out of range";
    case DecodeError::NotFinite: return "number is not finite";
    case DecodeError::BadVarint: return "integer runs past 32 bits";
    case DecodeError::UnknownCallNumber: return "call by a number no name was given";
    case DecodeError::TooManyCallNames: return "too many call names numbered";
  }
  // Reached only by a value outside the listed errors, so callers get a text in any case.
  return "unknown error";
}

}  // namespace platform::wire
