#include "scenes/fit_text.h"

#include <algorithm>

namespace scenes {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // …

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += isContinuation(c) ? 0 : 1;
  return n;
}

// The first `count` code points of `s`.
std::string firstCodePoints(const std::string& s, std::size_t count) {
  std::size_t i = 0, seen = 0;
  while (i < s.size()) {
    if (!isContinuation(static_cast<unsigned char>(s[i]))) {
      if (seen == count) break;
      ++seen;
    }
    ++i;
  }
  return s.substr(0, i);
}

}  // namespace

float FitText::widthAtOne(const std::string& text, bool bold) {
  // An average advance a little above the page's sans-serif font's, so the estimate errs wide.
  return static_cast<float>(codePoints(text)) * (bold ? 0.64f : 0.6f);
}

void FitText::fit() {
  engine::Text* t = gameObject().text();
  if (!t) return;
  if (t->text == fitted_ && !fitted_.empty()) return;  // unchanged since the last fit
  if (t->text == source_ && !source_.empty()) {
    t->text = fitted_;  // the game wrote the same text again: the same fit, nothing to work out
    return;
  }
  source_ = t->text;
  const float width = gameObject().transform().size.x;
  const float perSize = widthAtOne(source_, t->bold);
  float fontSize = size;
  if (width > 0 && perSize * size > width) fontSize = std::max(minSize, width / perSize);
  std::string shown = source_;
  if (width > 0 && perSize * fontSize > width) {
    // Still too wide at the smallest size: as many characters as fit, then "…".
    const std::size_t fits = static_cast<std::size_t>(width / (fontSize * widthAtOne("a", t->bold)));
    shown = firstCodePoints(source_, fits > 1 ? fits - 1 : 0);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    shown += kEllipsis;
  }
  t->fontSize = fontSize;
  t->text = shown;
  fitted_ = shown;
}

}  // namespace scenes
