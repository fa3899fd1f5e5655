/*
 * Prepares a match from the stored seat count and deals the cards. start() writes the names and
 * labels, hides the spare seats, shuffles the deck and starts two sequences. After its waits,
 * Dividing calls deal(), which fills the seats' card lists and the counters, and then raises
 * GAMESTARTED. The deal reads CardsForPerPlayer, which update() sets, so an update has to run
 * before those waits end.
 */
#include "table/game_manager.h"

#include <algorithm>
#include <string>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "services/shuffling_extension.h"
#include "table/ai_turn.h"
#include "table/cards_left_per_player.h"
#include "table/give_names_to_orphans.h"
#include "table/plate.h"

namespace table {

namespace {
constexpr std::string_view kNameKeys[4] = {profile::keys::AI1name, profile::keys::AI2name,
                                           profile::keys::AI3name, profile::keys::AI4name};

// Follows the first child `depth` times; a null on the way ends the walk, so the caller gets the
// object at exactly that depth or null.
engine::GameObject* firstChildDepth(engine::GameObject* o, int depth) {
  for (int i = 0; i < depth && o; ++i) o = o->child(0);
  return o;
}
}  // namespace

engine::GameObject* GameManager::drawFrom(engine::App& app, const std::vector<engine::ObjectRef>& deck) {
  if (deck.empty()) return nullptr;
  // The upper bound of range() is exclusive: 52 cards give limit 51, and a deck of 10 gives limit
  // 10, so the position stays inside a short deck. The deck itself is left unchanged by a draw.
  const auto limit = static_cast<std::int32_t>(std::min<std::size_t>(deck.size(), kDrawnPositions));
  return deck[static_cast<std::size_t>(app.random().range(0, limit))].get();
}

void GameManager::start() {
  profile::Profile prof = kit::profileOf(app());
  const std::int32_t n = prof.get(profile::No);
  PlayersConnected = n;
  // The waits in the sequences started below follow the game clock, so a clock left at 0 would
  // hold up the deal.
  if (app().timeScale() == 0) app().setTimeScale(1);

  if (prof.get(profile::NameGiven) == 1) {
    if (auto* names = app().findComponent<GiveNamesToOrphans>())
      for (std::string_view key : kNameKeys) prof.store().setString(key, names->draw(app()));
  }

  if (engine::GameObject* player = app().findWithTag("Player")) {
    kit::setText(firstChildDepth(player, 4), prof.get(profile::PlayerName));
    if (engine::GameObject* plaque = firstChildDepth(player, 3))
      kit::setText(plaque->child(1), "Wins: " + std::to_string(prof.get(profile::YourWins)));
  }

  // This copy has to come before the shuffle: it keeps the listed order, and Plate::go draws
  // captured cards from it, while the deal draws from `cards`.
  cardsArray = cards;
  Players = engine::ObjectRef(app().findWithTag("Player"));
  // Seat k + 1 sits at AIs[k]. With n = 3 the loop hides indices 2 and 3, which are AI3 and AI4;
  // with n = 5 it hides none. The max() keeps a count of 0 from giving index -1.
  for (int k = std::max(n - 1, 0); k <= 3; ++k) kit::setShown(AIs[static_cast<std::size_t>(k)].get(), false);
  services::ShufflingExtention::Shuffle(app(), cards);
  startSequence(CashSequence());
  startSequence(Dividing(2));
  app().setKeepAwake(true);
}

void GameManager::update() {
  const std::int32_t n = kit::profileOf(app()).get(profile::No);
  const char* pot = nullptr;
  switch (n) {
    // Each share is 52 divided by the seats, rounded down: 52 / 3 gives 17 and 52 / 5 gives 10.
    case 2: CardsForPerPlayer = 26; pot = "2 0 0"; break;
    case 3: CardsForPerPlayer = 17; pot = "3 0 0"; break;
    case 4: CardsForPerPlayer = 13; pot = "4 0 0"; break;
    case 5: CardsForPerPlayer = 10; pot = "5 0 0"; break;
    default: return;
  }
  if (engine::GameObject* panel = TheMoneyPanel.get()) kit::setText(panel->child(0), pot);
}

engine::Sequence GameManager::CashSequence() {
  co_await engine::wait(1.0);
  kit::setShown(CashCanvas.get(), true);
}

engine::Sequence GameManager::Dividing(float seconds) {
  const std::int32_t n = kit::profileOf(app()).get(profile::No);
  if (n < 2 || n > 5) {
    kit::setShown(TheMoneyPanel.get(), true);
    GAMESTARTED = true;
    co_return;
  }
  co_await engine::wait(0.3);
  if (services::SoundManager* sm = kit::soundOf(app())) sm->ShuffleSound();
  co_await engine::wait(1.0);
  // start() passes 2, so the deal comes after 1.3 seconds with two seats and after 3.3 with three
  // or more.
  if (n >= 3) co_await engine::wait(seconds);
  deal(n);
  kit::setShown(TheMoneyPanel.get(), true);
  GAMESTARTED = true;
}

void GameManager::deal(int n) {
  Plate* plate = Players ? Players->getComponent<Plate>() : nullptr;
  AITurn* seats[4] = {};
  for (int k = 1; k < n; ++k)
    if (engine::GameObject* ai = AIs[static_cast<std::size_t>(k - 1)].get()) seats[k - 1] = ai->getComponent<AITurn>();
  CardsLeftPerPlayer* counters = CardsLeftPerPlayer::Instance(app());

  // Cards go out one per seat in each round. With three seats, rounds 0 to 16 hand out 17 each;
  // the later rounds deal nothing and write the same counts again.
  for (int i = 0; i <= 50; ++i) {
    for (int seat = 0; seat < n; ++seat) {
      if (i >= CardsForPerPlayer) continue;
      engine::GameObject* card = drawFrom(app(), cards);
      if (seat == 0) {
        if (plate) plate->PlayerCards.emplace_back(card);
      } else if (AITurn* ai = seats[seat - 1]) {
        ai->PlayerCards.emplace_back(card);
      }
    }
    // Counters are set from the list sizes, not incremented, so repeating this leaves them
    // correct.
    if (counters) {
      for (int seat = 0; seat < n; ++seat) {
        std::int32_t* c = counters->counter(seat);
        if (!c) continue;
        if (seat == 0)
          *c = plate ? static_cast<std::int32_t>(plate->PlayerCards.size()) : 0;
        else
          *c = seats[seat - 1] ? static_cast<std::int32_t>(seats[seat - 1]->PlayerCards.size()) : 0;
      }
    }
    if (n >= 3) kit::setShown(DealorBoi.get(), false);
  }
}

}  // namespace table
