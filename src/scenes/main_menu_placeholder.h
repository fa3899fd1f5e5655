#pragma once
#include "platform/engine/app.h"

namespace scenes {

// A stand-in for the main menu until the real one exists: the tables' leave and restart
// controls open it. It does what the menu does for the sound when it opens (music unmuted,
// effects on) and shows a title; nothing else.
class MainMenuPlaceholder : public engine::Component {
 public:
  void start() override;
};

void buildMainMenuPlaceholder(engine::App& app);

// Adds the placeholder as "MainMenu" (build position 2, also reachable as "MAINMENU") unless
// the App's scene list already has a main menu.
void registerMainMenuPlaceholder(engine::App& app);

}  // namespace scenes
