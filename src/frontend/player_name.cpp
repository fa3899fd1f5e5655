/*
 * Walks the typed bytes one UTF-8 sequence at a time and copies whole sequences, so the length cut
 * never splits a character. Dropped bytes and control characters don't count toward the limit.
 */
#include "frontend/player_name.h"

#include <cstdint>

namespace frontend {
namespace {

// The length of the valid UTF-8 sequence at `s[i]` and its code point, or 0 when invalid.
std::size_t sequenceAt(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n;
  std::uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values beyond Unicode: C0 80 decodes to 0, below its
  // min of 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool isControl(std::uint32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

}  // namespace

std::string cleanPlayerName(std::string_view typed) {
  std::string out;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < typed.size() && kept < MaxPlayerNameLength;) {
    std::uint32_t cp = 0;
    const std::size_t n = sequenceAt(typed, i, cp);
    if (n == 0) {
      // Skipping just one byte keeps a valid character that follows a broken lead: E2 41 yields
      // "A".
      ++i;  // a stray byte
      continue;
    }
    if (!isControl(cp)) {
      out.append(typed.substr(i, n));
      ++kept;
    }
    i += n;
  }
  return out;
}

}  // namespace frontend
