#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial };

// A picture drawn in the object's box. `picture` names an art file ("card_QS").
struct Image {
  std::string picture;
  bool enabled = true;
  Color color = Color::white();
  float fillAmount = 1;  // 0..1 of the picture shown, along `fillMethod`
  FillMethod fillMethod = FillMethod::None;
  bool preserveAspect = false;
  // False for a picture that only shows (a hint card, a pointer): taps go through it to
  // whatever lies beneath.
  bool takesTaps = true;
  friend bool operator==(const Image&, const Image&) = default;
};

enum class TextAlign : std::uint8_t { Center, Left, Right };

struct Text {
  std::string text;
  float fontSize = 24;
  Color color = Color::white();
  TextAlign align = TextAlign::Center;
  bool bold = false;
  friend bool operator==(const Text&, const Text&) = default;
};

// A pressable control. A press from the player reaches the handlers only while the button
// accepts presses and its object is shown; `click()` from code always fires them.
struct Button {
  bool interactable = true;
  std::vector<std::function<void()>> onClick;

  void addListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
  void removeAllListeners() { onClick.clear(); }
  void click() const {
    // Handlers may add or remove handlers; run the ones present now, by index.
    const std::size_t n = onClick.size();
    for (std::size_t i = 0; i < n && i < onClick.size(); ++i) {
      auto f = onClick[i];
      if (f) f();
    }
  }
};

// A field the player types in. The platform writes `text` as the player types.
struct InputField {
  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // 0: no limit
  bool numeric = false;     // digits expected: phones show their number pad
  bool interactable = true;
  std::function<void(const std::string&)> onValueChanged;
  // The player confirmed the field (Enter, the keyboard's done key).
  std::function<void()> onSubmit;

  // Sets the text as typed by the player, cut to the limit; returns the text kept.
  const std::string& type(const std::string& typed);
};

struct VideoPlayer {
  std::string clip;
  bool playing = false;
  void play() { playing = true; }
  void pause() { playing = false; }
  bool isPlaying() const { return playing; }
};

}  // namespace engine
