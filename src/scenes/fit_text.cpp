#include "scenes/fit_text.h"

#include <algorithm>
#include <vector>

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

std::string FitText::cut(const std::string& line, float width, float fontSize, bool bold) const {
  if (widthAtOne(line, bold) * fontSize <= width) return line;
  std::string head = line, tail;
  if (!keepSuffix.empty() && line.size() > keepSuffix.size() &&
      line.compare(line.size() - keepSuffix.size(), keepSuffix.size(), keepSuffix) == 0) {
    head = line.substr(0, line.size() - keepSuffix.size());
    tail = keepSuffix;
  }
  // As many characters as fit beside "…" and the kept end.
  const float room = width / (fontSize * widthAtOne("a", bold));
  const std::size_t fits = static_cast<std::size_t>(room);
  const std::size_t keep = fits > codePoints(tail) + 1 ? fits - codePoints(tail) - 1 : 0;
  std::string shown = firstCodePoints(head, keep);
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown + kEllipsis + tail;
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
  std::vector<std::string> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = source_.find('\n', from);
    lines.push_back(source_.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  float perSize = 0;
  for (const std::string& line : lines) perSize = std::max(perSize, widthAtOne(line, t->bold));
  float fontSize = size;
  if (width > 0 && perSize * size > width) fontSize = std::max(minSize, width / perSize);
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) shown += '\n';
    shown += width > 0 ? cut(lines[i], width, fontSize, t->bold) : lines[i];
  }
  t->fontSize = fontSize;
  t->text = shown;
  fitted_ = shown;
}

}  // namespace scenes
