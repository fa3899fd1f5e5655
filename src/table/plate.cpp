/*
 * Runs the human seat: each update shows the chosen avatar, finds the seat's turn record, offers
 * the put control on its turn and pays out a pending capture. Trigger::GameOver leaves the capture
 * in WonCards and isDO for go() to turn into cards.
 */
#include "table/plate.h"

#include "kit/app_services.h"
#include "kit/objects.h"
#include "table/buttons_script.h"
#include "table/cards_left_per_player.h"
#include "table/game_manager.h"
#include "table/turn_manager.h"

namespace table {

void Plate::update() {
  const std::string avatar = kit::profileOf(app()).get(profile::SelectedAvatar);
  for (const engine::ObjectRef& a : Avatars)
    if (engine::GameObject* o = a.get()) o->setActive(o->name() == avatar);

  buttons_Script = Buttons_Script::Instance(app());
  engine::GameObject* middle = tableMiddle_.get(app());
  turnManager = middle ? middle->getComponent<TurnManager>() : nullptr;
  if (turnManager) TurnClass = turnManager->recordOf(gameObject().name());

  IsTurn = TurnClass && TurnClass->isTurn;
  if (IsTurn && GameManager && GameManager->GAMESTARTED) {
    if (TimetoSound) {
      if (services::SoundManager* sm = kit::soundOf(app())) sm->Yourturn(1);
      TimetoSound = false;
    }
    kit::setShown(Button.get(), true);
  }

  // Copied before the payout, so g1 lacks the cards that go() adds in this update.
  g1 = PlayerCards;
  if (isDO) {
    isDO = false;
    go();
  }
}

void Plate::go() {
  // The list and the counter grow by the same number: a capture of 6 appends 6 entries and adds 6.
  // Zeroing WonCards afterwards keeps it from being paid twice.
  for (std::int32_t k = 0; k < WonCards; ++k)
    PlayerCards.emplace_back(GameManager ? GameManager::drawFrom(app(), GameManager->cardsArray) : nullptr);
  if (CardsLeftPerPlayer* c = CardsLeftPerPlayer::Instance(app())) c->PlayerCardsinteger += WonCards;
  WonCards = 0;
}

}  // namespace table
