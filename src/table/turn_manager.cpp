/*
 * Passes the turn around the seats and writes whose turn it is. Each update gives the turn to the
 * first record not yet marked as done, and PlayerTurn marks one as done, so the turn moves on at
 * the next UpdateTurns. The label waits for GAMESTARTED.
 */
#include "table/turn_manager.h"

#include "kit/app_services.h"
#include "kit/objects.h"
#include "table/game_manager.h"

namespace table {

namespace {
constexpr std::string_view kNameKeys[5] = {"", profile::keys::AI1name, profile::keys::AI2name,
                                           profile::keys::AI3name, profile::keys::AI4name};
constexpr std::string_view kPlainLabels[5] = {"Your\nTurn", "AI1's Turn", "AI2's Turn", "AI3's Turn",
                                              "AI4's Turn"};
}  // namespace

void TurnManager::start() {
  gm = app().findComponent<GameManager>();
  ResetTurns();
}

void TurnManager::update() {
  UpdateTurns();
  if (gm && gm->GAMESTARTED) writeLabel();
}

void TurnManager::ResetTurns() {
  for (std::size_t i = 0; i < playerGroup.size(); ++i) {
    playerGroup[i].isTurn = i == 0;
    playerGroup[i].wasturnperv = false;
  }
}

void TurnManager::UpdateTurns() {
  const std::int32_t n = kit::profileOf(app()).get(profile::No);
  for (std::size_t i = 0; i < playerGroup.size(); ++i) {
    TurnClass09& r = playerGroup[i];
    if (!r.wasturnperv) {
      r.isTurn = true;
      return;
    }
    // Reached when this seat is done too. With n = 3 and seats 0 and 1 done, record 2 gets the
    // turn; once it is done, i equals 2 and the rotation restarts at seat 0. Records 3 and 4 are
    // not reached.
    if (static_cast<std::int32_t>(i) == n - 1) {
      ResetTurns();
      return;
    }
  }
}

void TurnManager::PlayerTurn(std::int32_t a) {
  // An index outside the group is ignored.
  if (a < 0 || a >= static_cast<std::int32_t>(playerGroup.size())) return;
  playerGroup[static_cast<std::size_t>(a)].isTurn = false;
  playerGroup[static_cast<std::size_t>(a)].wasturnperv = true;
}

void TurnManager::AI2Turn(std::int32_t a) { PlayerTurn(a); }

// Returns a pointer into playerGroup itself, so the seat sees later flag changes through it; null
// when no seat has that name.
TurnClass09* TurnManager::recordOf(std::string_view name) {
  TurnClass09* found = nullptr;
  for (TurnClass09& r : playerGroup)  // the last match wins, as the seats' walk does
    if (r.Seat && r.Seat->name() == name) found = &r;
  return found;
}

void TurnManager::writeLabel() {
  // Capped at 5, the length of both label tables.
  const std::size_t count = std::min<std::size_t>(playerGroup.size(), 5);
  for (std::size_t i = 0; i < count; ++i) {
    if (!playerGroup[i].isTurn) continue;
    // The player's own turn keeps the plain label even when the seats have names.
    if (i == 0 || kit::profileOf(app()).get(profile::NameGiven) != 1) {
      kit::setText(txt.get(), kPlainLabels[i]);
    } else {
      label_ = app().service<platform::PrefsStore>()->getString(kNameKeys[i]);
      label_ += "'s\nTurn";
      kit::setText(txt.get(), label_);
    }
    return;
  }
}

}  // namespace table
