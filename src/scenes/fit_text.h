#pragma once
#include <string>

#include "platform/engine/app.h"

namespace scenes {

// Keeps its object's text inside the object's width, line by line: the text shrinks from
// `size` down to `minSize` until its widest line fits, and a line still too wide ends in "…"
// (before `keepSuffix`, when the line ends with it: "Maximilian Al…'s"). A long player name
// stays on its plate instead of wrapping over what lies below. Widths are estimated from the
// character count (the page's font is not known here), on the safe side.
class FitText : public engine::Component {
 public:
  float size = 16;     // the font size the text has when it fits
  float minSize = 11;  // never smaller (readable on a phone)
  std::string keepSuffix;  // kept whole at the end of a cut line ("'s" of a turn label)

  void start() override { fit(); }
  void update() override { fit(); }

  // The estimated width of `text` at font size 1, bold or not.
  static float widthAtOne(const std::string& text, bool bold);

 private:
  void fit();
  std::string cut(const std::string& line, float width, float fontSize, bool bold) const;
  std::string fitted_;  // the text as last fitted, to do nothing while it stays
  std::string source_;  // the text the game set
};

}  // namespace scenes
