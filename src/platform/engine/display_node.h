#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/math.h"
#include "platform/engine/widgets.h"

namespace engine {

enum NodeKind : std::uint8_t {
  kNodeImage = 1,
  kNodeText = 2,
  kNodeButton = 4,
  kNodeInput = 8,
  kNodeVideo = 16,
  // A picture drawn inside a button's subtree (an icon, a face): presses go through it to
  // the button, so the whole control answers a tap; also a picture that takes no taps at all.
  kNodePassThrough = 32,
};

// One shown screen object as a renderer draws it: a w×h box mapped to the screen by `matrix`
// (CSS pixels), with its opacity and what it shows.
struct DisplayNode {
  std::uint32_t id = 0;
  std::uint32_t order = 0;  // drawing order, back to front
  std::uint8_t kinds = 0;
  float width = 0;
  float height = 0;
  Affine matrix;
  float alpha = 1;
  Image image;
  Text text;
  bool interactable = false;
  std::string label;  // a button's accessible name
  std::string inputText;
  std::string placeholder;
  int characterLimit = 0;
  bool numeric = false;
  std::string videoClip;
  bool videoPlaying = false;
  // A looping animation the renderer plays on its own clock (kind None: none); its pose is
  // not in matrix and alpha. A scale turns about `pivot`, a fraction of the box.
  AnimLoop loop;
  Vec2 pivot{0.5f, 0.5f};
};

}  // namespace engine
