#pragma once
#include "platform/engine/app.h"

namespace webapp {

// The scenes of the browser build: the seat chooser ("Chooser", which also stands in for the
// main menu until there is one) and the tables.
void registerWebScenes(engine::App& app);

}  // namespace webapp
