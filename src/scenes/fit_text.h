#pragma once
#include <string>

#include "platform/engine/app.h"

namespace scenes {

// Keeps its object's one-line text inside the object's width: the text shrinks from `size`
// down to `minSize`, and what is still too wide ends in "…". A long player name stays on its
// plate instead of wrapping over what lies below. Widths are estimated from the character
// count (the page's font is not known here), on the safe side.
class FitText : public engine::Component {
 public:
  float size = 16;     // the font size the text has when it fits
  float minSize = 11;  // never smaller (readable on a phone)

  void start() override { fit(); }
  void update() override { fit(); }

  // The estimated width of `text` at font size 1, bold or not.
  static float widthAtOne(const std::string& text, bool bold);

 private:
  void fit();
  std::string fitted_;  // the text as last fitted, to do nothing while it stays
  std::string source_;  // the text the game set
};

}  // namespace scenes
