/*
 * Plays a computer seat's turn over several frames. When the seat may put, update shows the button
 * or passes an empty seat on; Put starts the move, and WaitForDeath ends it a second later by
 * recording the card in the Trigger pile, stepping CardsNo and handing on the turn. Put cards stay
 * in PlayerCards, so CardsNo marks how far the stack is used. The counters in CardsLeftPerPlayer
 * are separate and have to be changed along with it.
 */
#include "table/ai_turn.h"

#include "kit/app_services.h"
#include "kit/objects.h"
#include "table/cards_left_per_player.h"
#include "table/game_manager.h"
#include "table/plate.h"
#include "table/timer.h"
#include "table/trigger.h"
#include "table/turn_manager.h"

namespace table {

namespace {
constexpr std::string_view kNameKeys[5] = {"", profile::keys::AI1name, profile::keys::AI2name,
                                           profile::keys::AI3name, profile::keys::AI4name};

int seatOfName(const std::string& name) {
  if (name.size() == 3 && name[0] == 'A' && name[1] == 'I' && name[2] >= '1' && name[2] <= '4')
    return name[2] - '0';
  return 0;
}
}  // namespace

int AITurn::seatNumber() const { return seatOfName(gameObject().name()); }

engine::GameObject* AITurn::cardAt(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(g1.size())) return nullptr;
  return g1[static_cast<std::size_t>(index)].get();
}

// The index must lie inside Avatars, as it isn't checked here. An empty slot counts as free, and
// another seat's face counts only while it is active.
bool AITurn::faceTaken(std::int32_t index) const {
  const engine::GameObject* face = Avatars[static_cast<std::size_t>(index)].get();
  if (!face) return false;
  if (face->name() == kit::profileOf(app()).get(profile::SelectedAvatar)) return true;
  for (const AITurn* other : app().findComponents<AITurn>()) {
    if (other == this) continue;
    for (const engine::ObjectRef& a : other->Avatars)
      if (const engine::GameObject* o = a.get(); o && o->activeSelf() && o->name() == face->name()) return true;
  }
  return false;
}

void AITurn::start() {
  if (!Avatars.empty()) {
    const auto choices = static_cast<std::int32_t>(Avatars.size()) - 1;  // the last is never shown
    // With 5 avatars choices is 4, and a taken pick of 3 moves on to 0. At most choices - 1 moves
    // are made, so when each face tested is taken, the last one reached is used untested.
    auto pick = app().random().range(0, choices);
    // One face per table: a face the player wears or an earlier seat drew passes to the next
    // free one among the choices.
    for (std::int32_t tries = 1; tries < choices && faceTaken(pick); ++tries) pick = (pick + 1) % choices;
    for (std::size_t k = 0; k < Avatars.size(); ++k) kit::setShown(Avatars[k].get(), static_cast<std::int32_t>(k) == pick);
  }
  const int seat = seatNumber();
  if (seat && kit::profileOf(app()).get(profile::NameGiven) == 1) {
    engine::GameObject* label = &gameObject();
    for (int k = 0; k < 4 && label; ++k) label = label->child(0);
    kit::setText(label, app().service<platform::PrefsStore>()->getString(kNameKeys[seat]));
  }
  if (engine::GameObject* spot = gameObject().child(1)) Card = engine::ObjectRef(spot->child(0));
  Address = gameObject().name();
  engine::GameObject* middle = app().find("Table_Middle");
  turnManager = middle ? middle->getComponent<TurnManager>() : nullptr;
  soundManager = app().findComponent<services::SoundManager>();
  if (turnManager) TurnClass = turnManager->recordOf(gameObject().name());
}

void AITurn::update() {
  g1 = PlayerCards;
  IsTurn = TurnClass && TurnClass->isTurn;
  // Put cards aren't removed, so 12 cards with CardsNo at 5 give a label of 7.
  label_ = std::to_string(static_cast<std::int32_t>(PlayerCards.size()) - CardsNo);
  kit::setText(CardCount.get(), label_);

  const int seat = seatNumber();
  CardsLeftPerPlayer* counters = CardsLeftPerPlayer::Instance(app());
  if (IsTurn && hi && seat) {
    std::int32_t* counter = counters ? counters->counter(seat) : nullptr;
    if (counter && *counter != 0)
      kit::setShown(Button.get(), true);
    else if (counter && turnManager)
      turnManager->PlayerTurn(seat);
  }
  if (put) {
    if (engine::GameObject* plate = CardOnPlate.get())
      if (!plate->activeSelf()) plate->setActive(true);
    // The counter drops in the first update after Put, ahead of CardsNo, which waits for the
    // landing. The seat is the one TurnClass names, not this object's own name.
    const int named = TurnClass && TurnClass->Seat ? seatOfName(TurnClass->Seat->name()) : 0;
    if (std::int32_t* counter = counters && named ? counters->counter(named) : nullptr) *counter -= 1;
    put = false;
  }
  // This comes after the copy into g1, so cards won now can be put from the next frame on; a
  // negative WonCards is left alone.
  if (WonCards >= 0) go();
}

void AITurn::go() {
  for (std::int32_t k = 0; k < WonCards; ++k)
    PlayerCards.emplace_back(GameManager ? GameManager::drawFrom(app(), GameManager->cardsArray) : nullptr);
  if (const int seat = seatNumber())
    if (CardsLeftPerPlayer* counters = CardsLeftPerPlayer::Instance(app())) *counters->counter(seat) += WonCards;
  WonCards = 0;
}

void AITurn::Put() {
  // With hi still raised, the next update in this turn would show the button again.
  hi = false;
  kit::setShown(Button.get(), false);
  kit::setPicture(Card.get(), kit::pictureOf(cardAt(CardsNo)));
  kit::fire(&gameObject(), "Done");
  startSequence(WaitForDeath());
  put = true;
}

engine::Sequence AITurn::WaitForDeath() {
  co_await engine::wait(1.0);
  // CardsNo must not move before this block, as it still points at the card being put. The three
  // pile lists grow together, one entry each per card; an empty slot adds nothing, yet CardsNo and
  // the turn still go on.
  if (engine::GameObject* card = cardAt(CardsNo)) {
    if (Trigger* pile = Trigger::InstanceTrigger(app())) {
      pile->CardsNames.push_back(Address);
      pile->CardsTags.push_back(card->tag());
      pile->CardsSprite.push_back(kit::pictureOf(card));
    }
  }
  CardsNo += 1;
  if (engine::GameObject* named = app().find("SoundManager"))
    if (auto* sm = named->getComponent<services::SoundManager>()) sm->TapMyPut();
  if (Timer* t = Timer::Instance(app())) t->time = 20;
  if (Plate* plate = app().findComponent<Plate>()) plate->TimetoSound = true;
  if (turnManager) {
    // The number passed on is that of the seat that has just put, as 0 is for the player in
    // Buttons_Script::Put.
    const std::string& name = gameObject().name();
    bool ended = false;
    if (name == "AI1") {
      turnManager->AI2Turn(1);
      ended = true;
    }
    if (name == "AI2") {
      turnManager->PlayerTurn(2);
      ended = true;
    }
    if (name == "AI3") {
      turnManager->PlayerTurn(3);
      ended = true;
    }
    if (name == "AI4") {
      turnManager->PlayerTurn(4);
      ended = true;
    }
    if (ended) startSequence(WaitForAnimation3());
  }
}

engine::Sequence AITurn::WaitForAnimation3() {
  co_await engine::wait(1.0);
  kit::setPicture(CardOnPlate.get(), kit::pictureOf(useme.get()));
}

}  // namespace table
