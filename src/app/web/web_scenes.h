#pragma once
#include "platform/engine/app.h"

namespace webapp {

// The scenes of the browser build: the launch, name entry, main menu, matchmaking and update
// prompt, the tables with the menu's choices on them, and the seat chooser ("Chooser").
// With `chooserAsMenu` the chooser stands in for the main menu, so a page opened on it goes
// from table to chooser and back without the front end (tests and trials).
void registerWebScenes(engine::App& app, bool chooserAsMenu);

// The scene a page opens on.
const char* firstWebScene(bool chooser);

}  // namespace webapp
