#pragma once
#include "frontend/finding_text_blink.h"
#include "frontend/screen_layout.h"
#include "platform/engine/app.h"

namespace scenes {

// The main menu's play-with-friends panels and the lobby on them (lobby::MenuController on
// `lobbyHost`): the choice of creating or joining a room with the connection lamp, the
// room-number entry, the room master's waiting panel with the player list, the invitation and
// the start button, the joiner's waiting panel, the lobby's message panel, the host-left
// notice and the connection-lost panel. Fills the menu's PlayWithFriendPanel, JoinPanel and
// JoiningPanel.
void buildFriendsPanels(engine::App& app, engine::GameObject& root, engine::GameObject& menuHost,
                        engine::GameObject& lobbyHost, frontend::FindingTextBlink& menu);

}  // namespace scenes
