#include "platform/engine/widgets.h"

namespace engine {

namespace {
// Cuts at most `limit` code points, never inside a UTF-8 sequence.
std::string cutCodePoints(const std::string& s, int limit) {
  if (limit <= 0) return s;
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) {
      if (count == limit) return s.substr(0, i);
      ++count;
    }
  }
  return s;
}
}  // namespace

const std::string& InputField::type(const std::string& typed) {
  std::string kept = cutCodePoints(typed, characterLimit);
  if (kept != text) {
    text = std::move(kept);
    if (onValueChanged) onValueChanged(text);
  }
  return text;
}

}  // namespace engine
