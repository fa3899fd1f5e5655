// The wire decoder on any bytes, in both directions (the server reads client messages, the
// phones read the server's). Whatever decodes must encode again to a message that decodes to as
// many records, and encoding that must give the same bytes: nothing read is lost or changed by
// being passed on. Then the same bytes as the messages of one link (split before each message
// header), the call names numbered as they come: each message read must read the same once
// written again through a writer's table to a reader of its own, the two tables in step, and a
// message refused must leave the reader's table as it was.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/wire/wire_codec.h"

namespace {

using platform::wire::CallNames;
using platform::wire::DecodeError;
using platform::wire::WireCodec;

template <class Record>
void roundTrip(const std::uint8_t* data, std::size_t size) {
  std::vector<Record> first;
  if (WireCodec::decode(data, size, first) != DecodeError::None) return;
  std::vector<std::uint8_t> once;
  WireCodec::beginMessage(once);
  for (const auto& r : first) WireCodec::encode(r, once);
  std::vector<Record> second;
  if (WireCodec::decode(once.data(), once.size(), second) != DecodeError::None) std::abort();
  if (second.size() != first.size()) std::abort();
  std::vector<std::uint8_t> twice;
  WireCodec::beginMessage(twice);
  for (const auto& r : second) WireCodec::encode(r, twice);
  if (twice != once) std::abort();
}

template <class Record>
void linkRoundTrip(const std::uint8_t* data, std::size_t size) {
  CallNames reader, writer, rereader;
  std::size_t start = 0;
  while (start < size) {
    std::size_t end = start + WireCodec::kHeaderBytes;
    while (end + 1 < size && !(data[end] == platform::wire::kMagic && data[end + 1] == platform::wire::kProtocolVersion)) ++end;
    if (end + 1 >= size) end = size;
    std::vector<Record> first;
    const std::size_t known = reader.size();
    if (WireCodec::decode(data + start, end - start, first, &reader) != DecodeError::None) {
      if (reader.size() != known) std::abort();
      return;  // the link closes on a bad message
    }
    std::vector<std::uint8_t> again;
    WireCodec::beginMessage(again);
    for (const auto& r : first) WireCodec::encode(r, again, &writer);
    std::vector<Record> second;
    if (WireCodec::decode(again.data(), again.size(), second, &rereader) != DecodeError::None) std::abort();
    if (second != first) std::abort();
    if (writer.size() != rereader.size()) std::abort();
    start = end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  roundTrip<platform::wire::ClientRecord>(data, size);
  roundTrip<platform::wire::ServerRecord>(data, size);
  linkRoundTrip<platform::wire::ClientRecord>(data, size);
  linkRoundTrip<platform::wire::ServerRecord>(data, size);
  return 0;
}
