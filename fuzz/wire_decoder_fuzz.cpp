// The wire decoder on any bytes, in both directions (the server reads client messages, the
// phones read the server's). Whatever decodes must encode again to a message that decodes to as
// many records, and encoding that must give the same bytes: nothing read is lost or changed by
// being passed on.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/wire/wire_codec.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  roundTrip<platform::wire::ClientRecord>(data, size);
  roundTrip<platform::wire::ServerRecord>(data, size);
  return 0;
}
