#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/net/wire/wire_limits.h"

// The codec's building blocks, shared by its writer and its reader (wire_writer.h,
// wire_reader.h); nothing outside the codec uses them.
namespace platform::wire::detail {

enum class ValueType : std::uint8_t { Int = 0, String = 1 };

// How a call's name travels (CallNames): written out and numbered by no table, written out and
// given the next number, or the number of a name given one before, counted from kCallByNumber.
constexpr std::uint8_t kCallSpelled = 0;
constexpr std::uint8_t kCallNumbered = 1;
constexpr std::uint8_t kCallByNumber = 2;
static_assert(kCallByNumber + kMaxCallNames <= 256, "a call's number fits one byte");

// Integers travel as variable-length integers: seven bits a byte, least significant first, the
// high bit set on every byte but the last (a u32 takes 1 to 5 bytes). Signed ones are zigzagged
// first, so that small magnitudes of either sign stay short.
inline std::uint32_t zigzag(std::int32_t v) { return (static_cast<std::uint32_t>(v) << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u); }
inline std::int32_t unzigzag(std::uint32_t u) { return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u))); }

inline void putVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

enum class VarintRead { Ok, Cut, Bad };

// Reads a u32 varint at p[pos]; a fifth byte may carry only the top four bits.
inline VarintRead getVarint(const std::uint8_t* p, std::size_t n, std::size_t& pos, std::uint32_t& v) {
  v = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    if (pos >= n) return VarintRead::Cut;
    const std::uint8_t b = p[pos++];
    if (shift == 28 && b > 0x0F) return VarintRead::Bad;
    v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return VarintRead::Ok;
  }
  return VarintRead::Bad;
}

}  // namespace platform::wire::detail
