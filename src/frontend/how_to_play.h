#pragma once
#include <string>

#include "platform/engine/app.h"

namespace frontend {

// A how-to-play video panel: the video starts each time the panel is shown; one button
// toggles play and pause, another closes the panel.
class HowToPlay : public engine::Component {
 public:
  std::string PlaySprite;
  std::string PauseSprite;
  engine::ObjectRef Button;       // with an image showing PlaySprite or PauseSprite
  engine::ObjectRef VideoPlayer;  // with a video player

  void onShown() override;
  void Play();
  void Exit();

 private:
  engine::VideoPlayer* video() const { return VideoPlayer ? VideoPlayer->videoPlayer() : nullptr; }
};

}  // namespace frontend
