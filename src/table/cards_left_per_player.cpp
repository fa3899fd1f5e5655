/*
 * Decides when a match ends. The put and capture code changes the counters; once the game has
 * started, update checks them each frame and calls GameOver for a win or GameOver2 for a loss.
 * Both clear i, which keeps a result from being settled twice, and both turn the effects source
 * off until ResetGameOver or a restart turns it on.
 */
#include "table/cards_left_per_player.h"

#include <algorithm>
#include <string>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "table/game_manager.h"
#include "table/trigger.h"

namespace table {

void CardsLeftPerPlayer::start() {
  SoundManager = app().findComponent<services::SoundManager>();
  app().publish<CardsLeftPerPlayer>(this);
}

// Gives the address of the live field, so callers change the count through it; seat 0 is the
// player, and a number outside 0 to 4 gives null.
std::int32_t* CardsLeftPerPlayer::counter(int seat) {
  switch (seat) {
    case 0: return &PlayerCardsinteger;
    case 1: return &AICardsinteger;
    case 2: return &AI2Cardsinteger;
    case 3: return &AI3Cardsinteger;
    case 4: return &AI4Cardsinteger;
    default: return nullptr;
  }
}

void CardsLeftPerPlayer::update() {
  if (!gameManager || !gameManager->GAMESTARTED) return;
  const std::int32_t n = kit::profileOf(app()).get(profile::No);
  const engine::ObjectRef* covers[4] = {&AI1DeadCover, &AI2DeadCover, &AI3DeadCover, &AI4DeadCover};
  // No counts the player too: with n at 3 only the covers of seats 1 and 2 are touched, each shown
  // when its count is 0.
  for (int seat = 1; seat <= 4; ++seat)
    if (n >= seat + 1 && n <= 5) kit::setShown(covers[seat - 1]->get(), *counter(seat) == 0);

  if (!i || n < 2 || n > 5) return;
  // The player is tested first, so if all counts reach 0 together the match is lost. A win needs
  // seats 1 to n - 1 empty, and pays 400 with n at 4.
  if (PlayerCardsinteger == 0) {
    GameOver2();
    return;
  }
  for (int seat = 1; seat < n; ++seat)
    if (*counter(seat) != 0) return;
  GameOver(100 * n);
}

void CardsLeftPerPlayer::effects(bool on) {
  services::SoundManager* sm = kit::soundOf(app());
  if (sm && sm->SecondOne) sm->SecondOne->setEnabled(on);
}

void CardsLeftPerPlayer::GameOver(std::int32_t REWARD) {
  kit::setShown(Panel1.get(), true);
  kit::setShown(Panel2.get(), true);
  if (services::SoundManager* sm = kit::soundOf(app())) sm->PlayGameOverSound();
  profile::Profile prof = kit::profileOf(app());
  prof.add(profile::YourWins, 1);
  prof.add(profile::Coins, REWARD);
  Trigger* pile = app().findComponent<Trigger>();
  prof.add(profile::Trophies, 5 * (pile ? pile->winnings : 1));
  kit::setText(Panel2.get(), "Reward: " + std::to_string(REWARD));
  kit::setText(WhoWon.get(), prof.get(profile::PlayerName) + " Won the match");
  kit::setShown(GameOverThingsActual.get(), true);
  // The game over sound isn't cut by this, as it plays on the music source.
  effects(false);
  i = false;
}

void CardsLeftPerPlayer::GameOver2() {
  kit::setShown(Panel1.get(), false);
  kit::setShown(Panel2.get(), false);
  if (engine::GameObject* panel = GameOverThingsActual.get()) {
    if (engine::GameObject* messages = panel->child(0)) {
      kit::setShown(messages->child(1), false);
      kit::setShown(messages->child(3), false);
      kit::setShown(messages->child(4), false);
      kit::setShown(messages->child(2), true);
    }
  }
  if (i) {
    if (services::SoundManager* sm = kit::soundOf(app())) sm->PlayGameOverSound();
    i = false;
  }
  // The winner line names who won, as a win does: the computer seat holding the most cards.
  kit::setText(WhoWon.get(), leaderName() + " Won the match");
  kit::setShown(GameOverThingsActual.get(), true);
  effects(false);
  // Buttons_Script sets the scale back to 1 on leaving or restarting.
  app().setTimeScale(0);
}

std::string CardsLeftPerPlayer::leaderName() {
  const std::int32_t n = kit::profileOf(app()).get(profile::No);
  // With n at 4 and counts of 5, 8 and 8 for seats 1 to 3, seat 2 leads.
  int leader = 1;
  for (int seat = 2; seat < std::min<std::int32_t>(n, 5); ++seat)
    if (*counter(seat) > *counter(leader)) leader = seat;  // a tie goes to the seat first in turn
  const std::string plain = "AI" + std::to_string(leader);
  if (kit::profileOf(app()).get(profile::NameGiven) != 1) return plain;
  static constexpr std::string_view kNameKeys[5] = {"", profile::keys::AI1name, profile::keys::AI2name,
                                                    profile::keys::AI3name, profile::keys::AI4name};
  const std::string drawn = app().service<platform::PrefsStore>()->getString(kNameKeys[leader]);
  return drawn.empty() ? plain : drawn;
}

void CardsLeftPerPlayer::ResetGameOver() { effects(true); }

}  // namespace table
