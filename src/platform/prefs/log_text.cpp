/*
 * Builds a quoted, escaped copy of a text, byte by byte.
 */
#include "platform/prefs/log_text.h"

namespace platform {

std::string quotedForLog(std::string_view text, std::size_t maxBytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  std::size_t used = 0;
  for (char ch : text) {
    // The limit counts input bytes: with maxBytes 3, abcd becomes "abc...", while abc gets no
    // dots.
    if (used == maxBytes) {
      out += "...";
      break;
    }
    // Where char is signed, bytes from 0x80 up would otherwise compare below 0x20.
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xf];
    } else if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else {
      out += ch;
    }
    ++used;
  }
  out += '"';
  return out;
}

}  // namespace platform
