/*
 * Rewrites the end panel on every update from the profile store and the places held by
 * CardsLeftPerPlayer, so a changed place or name shows without a call from elsewhere. Each seat's
 * place selects the text that gets its name.
 */
#include "table/panel_opener.h"

#include <string>

#include "kit/objects.h"
#include "platform/prefs/prefs_store.h"
#include "profile/profile.h"
#include "table/cards_left_per_player.h"

namespace table {

namespace {
constexpr std::string_view kSeatNames[4] = {"AI1", "AI2", "AI3", "AI4"};
constexpr std::string_view kNameKeys[4] = {profile::keys::AI1name, profile::keys::AI2name,
                                           profile::keys::AI3name, profile::keys::AI4name};
}  // namespace

void PanelOpener::update() {
  if (engine::GameObject* panel = GameOverThingsActual.get())
    if (engine::GameObject* messages = panel->child(0)) kit::fire(messages->child(1), "GO");

  // Slot 0 is null so that a place can serve directly as the index: a seat at place 3 writes to
  // ThirdPosition. A place of 0, the default, yields null and the seat is skipped.
  engine::GameObject* places[4] = {nullptr, FirstPosition.get(), SecondPosition.get(), ThirdPosition.get()};
  auto place = [&](std::int32_t position) -> engine::GameObject* {
    return position >= 1 && position <= 3 ? places[position] : nullptr;
  };
  platform::PrefsStore& store = *app().service<platform::PrefsStore>();
  if (CardsLeftPerPlayer* c = CardsLeftPerPlayer::Instance(app())) {
    if (engine::GameObject* t = place(c->PlayersPosition)) kit::setText(t, store.getString(profile::keys::PlayerName));
    const std::int32_t positions[4] = {c->AIposition, c->AI2position, c->AI3position, c->AI4position};
    const bool named = app().activeScene().buildIndex >= 8;
    // Should two seats hold the same place, the later one in this order, player first and then AI1
    // to AI4, overwrites the text.
    for (int k = 0; k < 4; ++k) {
      engine::GameObject* t = place(positions[k]);
      if (!t) continue;
      if (named)
        kit::setText(t, store.getString(kNameKeys[k]));
      else
        kit::setText(t, kSeatNames[k]);
    }
  }
  kit::setText(Win.get(), "YourWins: " + std::to_string(store.getInt(profile::keys::YourWins)));
}

}  // namespace table
