/*
 * Drives the human player's side of the table. Put hides the button, passes the turn and raises
 * the put flag; the next update lays down a copy of the card, and WaitForDeath, half a second
 * after Put, records it in the pile and steps CardNo. Until that step nextCard gives the same card
 * to all three, so the order matters. Among the other controls, pausing stops the App's time
 * scale, which resuming, leaving and restarting set back to 1.
 */
#include "table/buttons_script.h"

#include <string>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "platform/ads/ads_service.h"
#include "platform/ads/ads_settings.h"
#include "platform/device/device_services.h"
#include "table/ai_turn.h"
#include "table/cards_left_per_player.h"
#include "table/plate.h"
#include "table/timer.h"
#include "table/trigger.h"
#include "table/turn_manager.h"

namespace table {

namespace {
Plate* plateOf(const engine::ObjectRef& players) { return players ? players->getComponent<Plate>() : nullptr; }

// A copy of a card object (name, tag, picture, active flag) beside the original, moved to
// `position`; the table never destroys it.
void copyCard(engine::App& app, engine::GameObject& card, engine::Vec2 position) {
  engine::GameObject& copy = app.create(card.name(), card.parent());
  copy.setTag(card.tag());
  // The whole transform comes over first, so position and rotation have to be set after it.
  copy.transform() = card.transform();
  copy.transform().position = position;
  copy.transform().rotation = 0;
  if (card.image()) copy.addImage() = *card.image();
  copy.setActive(card.activeSelf());
}
}  // namespace

void Buttons_Script::start() {
  Players = engine::ObjectRef(app().findWithTag("Player"));
  if (Players) Address = Players->name();

  app().publish<Buttons_Script>(this);
  if (auto* sm = app().findComponent<services::SoundManager>()) SoundManager = engine::ObjectRef(&sm->gameObject());

  const std::int32_t mute = kit::profileOf(app()).get(profile::Mute);
  engine::AudioSource* music = musicSource();
  if (mute == 1) {
    if (music) music->setMute(true);
    kit::setPicture(SoundButton.get(), SoundOff);
    kit::setPicture(AudioButton.get(), OFF);
  } else if (mute == 0) {
    if (music) music->setMute(false);
    kit::setPicture(SoundButton.get(), SoundOn);
    kit::setPicture(AudioButton.get(), ON);
  }

  if (auto* ads = app().service<platform::AdsService>()) {
    const auto* device = app().service<platform::DeviceServices>();
    ads->initialize(platform::adsGameIdFor(device ? device->platformKind() : std::string()), false);
  }
}

engine::AudioSource* Buttons_Script::musicSource() const {
  engine::GameObject* named = app().find("SoundManager");
  return named ? named->audioSource() : nullptr;
}

// Null covers a missing seat or Plate, an empty slot and a CardNo past the end, such as 10 with
// ten cards in g1.
engine::GameObject* Buttons_Script::nextCard() const {
  Plate* plate = plateOf(Players);
  if (!plate || CardNo < 0 || CardNo >= static_cast<std::int32_t>(plate->g1.size())) return nullptr;
  return plate->g1[static_cast<std::size_t>(CardNo)].get();
}

void Buttons_Script::update() {
  // While Card5 is in this state Doin is held at true, so the next slide goes down or left.
  if (engine::GameObject* card5 = card5_.get(app()))
    if (card5->animator() && card5->animator()->isInState("CardPlacing") && !Doin) Doin = true;

  engine::GameObject* next = nextCard();
  if (next) kit::setPicture(CardOnPlate.get(), kit::pictureOf(next));
  if (Plate* plate = plateOf(Players)) {
    // no falls by one per landed put: 12 cards in g1 and no at -5 show 7.
    label_ = std::to_string(no + static_cast<std::int32_t>(plate->g1.size()));
    kit::setText(nos.get(), label_);
  }
  // With no next card, put stays raised and the card is laid down in the first frame that has one.
  // The flag starts out true, so this also happens without a call to Put.
  if (put && next) {
    copyCard(app(), *next, gameObject().transform().position);
    if (engine::GameObject* plateCard = CardOnPlate.get()) {
      plateCard->setActive(true);
      if (plateCard->image()) plateCard->image()->enabled = true;
    }
    put = false;
    kit::fire(CardOnPlate.get(), "Done");
  }

  if (app().input().backKey()) PauseMenu();
}

void Buttons_Script::Put() {
  // AITurn::update needs hi as well as the turn before it shows a seat's button, so this allows
  // each computer seat one put.
  for (AITurn* ai : app().findComponents<AITurn>()) ai->hi = true;
  if (engine::GameObject* label = nos.get()) kit::fire(label->parent(), "Count");
  kit::setShown(PutButton.get(), false);
  // The player's turn is passed on here, before the card lands; a computer seat does so only after
  // landing.
  if (turn) turn->PlayerTurn(0);
  startSequence(WaitForDeath());
  if (engine::GameObject* next = nextCard()) {
    kit::setPicture(useme.get(), kit::pictureOf(next));
    kit::setPicture(CardOnPlate.get(), kit::pictureOf(next));
  }
  kit::fire(Players.get(), "Middle");
  put = true;
}

engine::Sequence Buttons_Script::WaitForDeath() {
  co_await engine::wait(0.5);
  if (Timer* t = Timer::Instance(app())) t->time = 20;
  if (services::SoundManager* sm = kit::soundOf(app())) sm->TapMyPut();
  engine::GameObject* card = nextCard();
  if (!card) co_return;
  if (Trigger* pile = Trigger::InstanceTrigger(app())) {
    pile->CardsTags.push_back(card->tag());
    pile->CardsNames.push_back(Address);
    pile->CardsSprite.push_back(kit::pictureOf(card));
  }
  // CardNo, no and the player's counter move together, and only after the pile has read the card.
  CardNo += 1;
  no -= 1;
  if (CardsLeftPerPlayer* c = CardsLeftPerPlayer::Instance(app())) c->PlayerCardsinteger -= 1;
}

void Buttons_Script::tap() {
  if (services::SoundManager* sm = kit::soundOf(app())) sm->TapButtond();
}

void Buttons_Script::PauseMenu() {
  tap();
  app().setTimeScale(0);
  kit::setShown(PauseMenuPanel.get(), true);
}

void Buttons_Script::ResumeGame() {
  tap();
  app().setTimeScale(1);
  kit::setShown(PauseMenuPanel.get(), false);
}

void Buttons_Script::Sound() {
  tap();
  engine::GameObject* button = SoundButton.get();
  // The picture on the switch, not the stored Mute, decides which way it goes; with neither
  // picture showing, only the tap is heard.
  const std::string& shown = kit::pictureOf(button);
  engine::AudioSource* music = musicSource();
  if (shown == SoundOn) {
    kit::profileOf(app()).set(profile::Mute, 1);
    if (music) music->setMute(true);
    kit::setPicture(button, SoundOff);
  } else if (shown == SoundOff) {
    kit::profileOf(app()).set(profile::Mute, 0);
    if (music) music->setMute(false);
    kit::setPicture(button, SoundOn);
  }
}

void Buttons_Script::MainMenu() {
  // The pause menu or a lost game may have stopped time.
  app().setTimeScale(1);
  tap();
  app().loadScene("MAINMENU");
  if (auto* ads = app().service<platform::AdsService>()) ads->show(platform::placements::GameOver, nullptr);
}

// The index isn't used. A restart costs 100 coins and reloads the active scene: 250 coins leave
// 150, while 99 stay untouched and lead to the main menu.
void Buttons_Script::LoadScene(std::int32_t) {
  app().setTimeScale(1);
  profile::Profile prof = kit::profileOf(app());
  std::string scene = "MainMenu";
  if (prof.get(profile::Coins) >= 100) {
    prof.add(profile::Coins, -100);
    scene = app().activeScene().name;
  } else {
    prof.set(profile::RestartRefused, 1);  // the menu says why the table did not start again
  }
  startSequence(LoadAsynchronously(std::move(scene)));
}

engine::Sequence Buttons_Script::LoadAsynchronously(std::string scene) {
  std::shared_ptr<engine::SceneLoad> load = app().loadSceneAsync(scene);
  // A finished game turned the effects source off, and that source outlives the scene, so it has
  // to be switched on again here.
  if (services::SoundManager* sm = kit::soundOf(app()))
    if (sm->SecondOne) sm->SecondOne->setEnabled(true);
  kit::setShown(Lol.get(), true);
  // The predicate holds a plain pointer (`load` keeps it alive): g++ 12 destroys the awaited
  // temporary twice when a sequence ends at this wait, so it must own nothing.
  const engine::SceneLoad* progress = load.get();
  co_await engine::waitUntil([progress] { return progress->isDone; });
}

void Buttons_Script::CloseWarning() {
  Timer* t = Timer::Instance(app());
  if (!t || !t->WarningThings || !t->WarningThings->activeInHierarchy()) return;
  tap();
  kit::setShown(t->WarningThings.get(), false);
  t->Inactive = 65;
}

void Buttons_Script::DoThis() {
  if (Doin)
    ButtonDown();
  else
    ButtonUp();
}

void Buttons_Script::ButtonDown() {
  kit::fire(Panel.get(), "Down");
  kit::setPicture(The_Button.get(), Button_Up);
  Doin = false;
}

void Buttons_Script::ButtonUp() {
  // Drops a Down still waiting, which could otherwise slide the panel back after Up.
  if (engine::GameObject* p = Panel.get())
    if (p->animator()) p->animator()->resetTrigger("Down");
  kit::fire(Panel.get(), "Up");
  kit::setPicture(The_Button.get(), Button_Down);
  Doin = true;
}

// Shares Doin with DoThis: once the panel has gone down Doin is false, and this slides right.
void Buttons_Script::DoThisForLeft() {
  engine::GameObject* canvas = Table_Canvas.get();
  engine::Animator* anim = canvas ? canvas->animator() : nullptr;
  if (Doin) {
    if (anim) anim->resetTrigger("Right");
    kit::fire(canvas, "Left");
    kit::setPicture(The_Button2.get(), Button_Up1);
    Doin = false;
  } else {
    if (anim) anim->resetTrigger("Left");
    kit::fire(canvas, "Right");
    kit::setPicture(The_Button2.get(), Button_Down1);
    Doin = true;
  }
}

}  // namespace table
