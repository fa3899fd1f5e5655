/*
 * Checks byte strings by decoding UTF-8 strictly; names and free text add their length limits, and
 * names also refuse control characters.
 */
#include "platform/net/wire/wire_text.h"

#include <cstdint>

namespace platform::wire {

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;  // continuation byte first, overlong two-byte lead, or beyond U+10FFFF
    }
    // n - i counts the lead byte too, so E2 82 at the end of the text has 2 bytes where 3 are
    // needed and fails.
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const std::uint8_t cc = p[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      // E2 82 AC builds up as 0x02, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
    if (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool isValidName(std::string_view name, std::size_t maxBytes, bool allowEmpty) {
  if (name.size() > maxBytes) return false;
  if (name.empty()) return allowEmpty;
  for (char ch : name) {
    // char may be signed, and then a byte such as 0xC3 would be negative and count as a control
    // character.
    const auto c = static_cast<std::uint8_t>(ch);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return isValidUtf8(name);
}

bool isValidText(std::string_view text, std::size_t maxBytes) {
  return text.size() <= maxBytes && isValidUtf8(text);
}

}  // namespace platform::wire
