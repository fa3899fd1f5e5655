#include "room/play_with_friends_game_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "platform/ads/ads_service.h"
#include "platform/ads/ads_settings.h"
#include "platform/device/device_services.h"
#include "room/game_play.h"
#include "room/multiplayer_turn_manager.h"
#include "room/room_calls.h"
#include "room/room_net.h"
#include "room/seat_keeper.h"
#include "room/table_return.h"
#include "services/shuffling_extension.h"

namespace room {

using platform::NetArgs;

namespace {

// The dealt markers and the seats' tokens move 5 table units a second; a unit is this many of
// the table's pixels.
constexpr float kUnitPixels = 80;

void showAd(engine::App& app) {
  if (auto* ads = app.service<platform::AdsService>()) ads->show(platform::placements::GameOver, nullptr);
}

// The end panel's headline and second line.
engine::GameObject* panelLine(const engine::ObjectRef& panel, std::size_t line) {
  engine::GameObject* box = panel ? panel->child(0) : nullptr;
  engine::GameObject* lines = box ? box->child(1) : nullptr;
  return lines ? lines->child(line) : nullptr;
}

}  // namespace

void PlayWithFriendsGameManager::start() {
  platform::RoomClient* client = clientOf(app());
  if (client) client->setAutomaticallySyncScene(false);
  listenToRoom(*this);
  if (client && client->inRoom()) client->setLocalProperty(kAtTableProperty, std::int32_t{1});
  if (auto* ads = app().service<platform::AdsService>()) {
    const auto* device = app().service<platform::DeviceServices>();
    ads->initialize(platform::adsGameIdFor(device ? device->platformKind() : std::string()), false);
  }
  if (auto* store = app().service<platform::PrefsStore>()) {
    const profile::Profile p(*store);
    WinsInYourAccount = p.get(profile::YourWins);
    Money = p.get(profile::Coins);
    YourTrophies = p.get(profile::Trophies);
    DpName = p.get(profile::SelectedAvatar);
    framename = p.get(profile::SelectedFrame);
  }
  showSoundState();
  Cards_For_TableMiddle_Checking = cards;
  CheckPlayers();
  returning_ = TableReturn::isReturn(app());
  if (returning_) skipOpening();
  else startSequence(Suffling());
  // Seats that the others created before this scene started.
  if (client) {
    for (const platform::NetPlayer* p : client->players()) {
      const std::int32_t seatId = seatIdOfPlayer(p->seat);
      const platform::NetworkObject* o = client->findObject(seatId);
      if (o && o->templateName == kSeatTemplate) spawnSeat(seatId);
    }
  }
  InitializePlayer();
  if (returning_)
    if (TableReturn* r = gameObject().getComponent<TableReturn>()) r->begin();
}

void PlayWithFriendsGameManager::skipOpening() {
  // The match is under way: no loading bar, no shuffle and no deal of a fresh stack.
  sliderValue = 1.0f;
  if (Slider && Slider->parent()) Slider->parent()->setActive(false);
  if (CardsForDividing)
    for (engine::GameObject* marker : CardsForDividing->children()) marker->setActive(false);
}

void PlayWithFriendsGameManager::CheckPlayers() {
  services::ShufflingExtention::Shuffle(app(), cards);
  Cards = cards;
}

void PlayWithFriendsGameManager::InitializePlayer() {
  platform::RoomClient* client = clientOf(app());
  const platform::NetPlayer* local = client ? client->localPlayer() : nullptr;
  if (!local) return;
  int index = -1;
  for (int i = 0; i < kMaxSeats && index < 0; ++i) {
    for (const auto& [key, value] : local->properties) {
      const auto* text = std::get_if<std::string>(&value);
      if (text && *text == kSeatNames[static_cast<std::size_t>(i)]) {
        index = i;
        break;
      }
    }
  }
  if (index < 0) return;  // no seat: this phone watches the others play
  LocalPlayerID = index;
  LocalViewID = seatIdOfIndex(index);
  if (returning_) return announcePlayer(platform::RpcTarget::all());  // its seat is in the room already
  const std::int32_t created = client->instantiate(kSeatTemplate, 0, 0, 0);
  if (created != LocalViewID) {
    app().log("Room seat " + std::to_string(created) + " does not match the seat name's " + std::to_string(LocalViewID));
  }
  if (created != 0) spawnSeat(created);
  announcePlayer(platform::RpcTarget::all());
}

void PlayWithFriendsGameManager::announcePlayer(platform::RpcTarget to) {
  platform::RoomClient* client = clientOf(app());
  if (!client || LocalPlayerID < 0) return;
  sendTo<call::InitializePlayerToServer>(*this, to, LocalPlayerID, LocalViewID, client->nickname(), Money, YourTrophies,
                                         WinsInYourAccount, DpName, framename);
}

void PlayWithFriendsGameManager::spawnSeat(std::int32_t seatId) {
  if (!seatTemplate || !isSeatId(seatId) || seat(seatId)) return;
  engine::GameObject* o = seatTemplate(app(), seatId);
  if (!o) return;
  GamePlay* g = o->getComponent<GamePlay>();
  if (!g) return;
  g->netId = seatId;
  g->Gm = this;
  seats_.emplace_back(g);
  std::sort(seats_.begin(), seats_.end(), [](const engine::ComponentRef<GamePlay>& a, const engine::ComponentRef<GamePlay>& b) {
    return (a ? a->netId : 0) < (b ? b->netId : 0);
  });
}

// A seat marked for destruction is skipped at once, so a player who leaves no longer counts in the
// same frame.
GamePlay* PlayWithFriendsGameManager::seat(std::int32_t seatId) const {
  for (const auto& s : seats_)
    if (GamePlay* g = s.get(); g && g->netId == seatId && !g->gameObject().destroyPending()) return g;
  return nullptr;
}

const PLAYERSDATA* PlayWithFriendsGameManager::entryOf(std::int32_t viewId) const {
  for (const PLAYERSDATA& e : playersData)
    if (e.ViewId == viewId && viewId != 0) return &e;
  return nullptr;
}

void PlayWithFriendsGameManager::onObjectCreated(const platform::NetworkObject& object) {
  // A seat is its owner's first object: anything else of that name is not a seat.
  if (object.templateName == kSeatTemplate && object.id == seatIdOfPlayer(object.ownerSeat)) spawnSeat(object.id);
}

void PlayWithFriendsGameManager::onObjectDestroyed(const platform::NetworkObject& object) {
  // Only the seat object goes; the playersData entry stays and lets GameOver name a winner who has
  // left.
  if (GamePlay* g = seat(object.id)) g->gameObject().destroy();
}

engine::GameObject* PlayWithFriendsGameManager::fillImage() const {
  engine::GameObject* area = Slider ? Slider->child(1) : nullptr;
  return area ? area->child(0) : nullptr;
}

// From (0, 0) to (30, 40) with step 10 the distance is 50, so the point moves to (6, 8). The last
// step lands exactly, because update hides a token or marker only when its position equals the
// target.
void PlayWithFriendsGameManager::moveToward(engine::GameObject& o, engine::Vec2 target, float step) {
  engine::Vec2& at = o.transform().position;
  const float dx = target.x - at.x, dy = target.y - at.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d <= step || d == 0) at = target;
  else at = {at.x + dx / d * step, at.y + dy / d * step};
}

void PlayWithFriendsGameManager::update() {
  platform::RoomClient* client = clientOf(app());
  const int players = client ? client->playerCount() : 0;
  const float dt = app().deltaTime();
  if (auto size = dealSize(players)) num = *size;

  if (sliderValue < 1) sliderValue = std::min(1.0f, sliderValue + dt * 0.1f);
  if (engine::GameObject* fill = fillImage(); fill && fill->image()) {
    fill->image()->fillAmount = sliderValue;
    if (sliderValue > 0.8f) fill->image()->color = engine::Color::rgb(255, 255, 255);
    else if (sliderValue > 0.5f) fill->image()->color = engine::Color::rgb(0, 0, 255);
  }

  if (static_cast<int>(seats_.size()) == players && players > 0) {
    int live = 0;
    for (const auto& s : seats_) live += s ? 1 : 0;
    if (live == players) {
      StartGame = true;
      seatObjects.clear();
      for (const auto& s : seats_) seatObjects.emplace_back(&s->gameObject());
    }
  }

  if (app().input().backKey()) kit::setShown(PauseMenu.get(), true);

  if (StartGame) {
    for (const engine::ObjectRef& s : seatObjects) {
      engine::GameObject* first = s ? s->child(0) : nullptr;
      engine::GameObject* token = first ? first->child(1) : nullptr;
      if (!token || !token->activeSelf()) continue;
      // The token lives in its seat's box; the dealer is a point of the table.
      const engine::Vec2 target{Dealer.x - s->transform().position.x, Dealer.y - s->transform().position.y};
      moveToward(*token, target, 5 * kUnitPixels * dt);
      if (token->transform().position == target) token->setActive(false);
    }
  }

  for (int i = 0; i < players && i < 5; ++i) {
    engine::GameObject* marker = CardsForDividing ? CardsForDividing->child(static_cast<std::size_t>(i)) : nullptr;
    if (!marker || !marker->activeSelf()) continue;
    moveToward(*marker, Players[static_cast<std::size_t>(i)], 5 * kUnitPixels * dt);
    if (marker->transform().position == Players[static_cast<std::size_t>(i)]) marker->setActive(false);
  }

  leaveIfTheNextMatchStarted();

  // The end test. Sent once per phone per match: receivers act on the first anyway.
  if (players >= 2 && !gameOverSent_) {
    const std::int32_t winner = soleSeatStanding();
    if (winner != 0) {
      gameOverSent_ = true;
      send<call::GameOver>(*this, winner);
    }
  }
}

// Returns the id of the one seat that is not dead, or 0. Of three seats with two dead the third is
// returned; two standing end the loop with 0, and all dead also gives 0. A seat that has left is
// not present, so one left and one dead out of three still yields a winner.
std::int32_t PlayWithFriendsGameManager::soleSeatStanding() const {
  std::int32_t standing = 0;
  int present = 0;
  for (std::int32_t id : kSeatIds) {
    const GamePlay* g = seat(id);
    if (!g) continue;
    ++present;
    if (g->isDead) continue;
    if (standing != 0) return 0;
    standing = id;
  }
  // Two seats at least: while the others' seats are still arriving, one seat alone has won nothing.
  return present >= 2 ? standing : 0;
}

engine::Sequence PlayWithFriendsGameManager::Suffling() {
  co_await engine::waitUntil([this] { return sliderValue == 1.0f; });
  if (Slider && Slider->parent()) Slider->parent()->setActive(false);
  engine::GameObject* caption = nullptr;
  if (DealerText) {
    DealerText->setActive(true);
    engine::GameObject* first = DealerText->child(0);
    caption = first ? first->child(1) : nullptr;
  }
  kit::setText(caption, "Shuffling");
  co_await engine::wait(0.5);
  kit::setText(caption, "Shuffling.");
  co_await engine::wait(0.5);
  if (services::SoundManager* sm = kit::soundOf(app())) sm->ShuffleSound();
  kit::setText(caption, "Shuffling..");
  co_await engine::wait(0.5);
  kit::setShown(DealerText.get(), false);
  platform::RoomClient* client = clientOf(app());
  const int players = client ? client->playerCount() : 0;
  for (int i = 0; i < players && i < 5; ++i)
    kit::setShown(CardsForDividing ? CardsForDividing->child(static_cast<std::size_t>(i)) : nullptr, true);
  ShuffleDone = true;
}

// ---- calls

void PlayWithFriendsGameManager::addCalls(CallsOf<PlayWithFriendsGameManager> calls) {
  using M = PlayWithFriendsGameManager;
  calls.on<call::InitializePlayerToServer>(&M::InitializePlayerToServer)
      .on<call::PutButton1>(&M::PutButton1)
      .on<call::GameOver>(&M::GameOver);
}

Verdict PlayWithFriendsGameManager::InitializePlayerToServer(const CallSender&, std::int32_t PlayerID,
                                                             std::int32_t PlayerViewID, const std::string& Username,
                                                             std::int32_t money, std::int32_t trphies, std::int32_t wins,
                                                             const std::string& DpName_, const std::string& FRAME) {
  if (PlayerID != seatIndexOfId(PlayerViewID)) return Verdict::refuse("seat index and identifier disagree");
  PLAYERSDATA& e = playersData[static_cast<std::size_t>(PlayerID)];
  e.ViewId = PlayerViewID;
  GamePlay* g = seat(PlayerViewID);
  e.PlayerGO = g ? &g->gameObject() : nullptr;
  e.Name = Username;
  e.frameName = FRAME;
  e.Wins = wins;
  e.coins = money;
  e.trophies = trphies;
  e.dp = DpName_;
  if (g) g->applyLook();
  return {};
}

Verdict PlayWithFriendsGameManager::GameOver(const CallSender& from, std::int32_t Winner) {
  // A phone may hand the match to another seat (its own seat is out on its own phone), but it
  // names itself winner only when this phone sees the same end.
  if (Winner == seatIdOfPlayer(from.seat) && !from.isLocal && soleSeatStanding() != Winner) {
    return Verdict::refuse("this phone's end test disagrees");
  }
  showEnd(Winner, true);
  return {};
}

void PlayWithFriendsGameManager::showEnd(std::int32_t Winner, bool countWin) {
  if (!j) return;
  j = false;
  services::SoundManager* sm = kit::soundOf(app());
  std::string headline;
  if (Winner == LocalViewID) {
    if (countWin)
      if (auto* store = app().service<platform::PrefsStore>()) profile::Profile(*store).add(profile::YourWins, 1);
    headline = "You won the game";
  } else {
    platform::RoomClient* client = clientOf(app());
    std::string name = client ? client->ownerNickname(Winner) : std::string();
    if (name.empty())
      if (const PLAYERSDATA* e = entryOf(Winner)) name = e->Name;  // the winner has left since
    headline = name.empty() ? "The match is over" : name + " won the game";
  }
  adOwed_ = true;  // shown when the player leaves the panel: the result is read first
  if (sm) sm->PlayGameOverSound2();
  kit::setShown(GameOverPanel.get(), true);
  kit::setText(panelLine(GameOverPanel, 0), headline);
  app().setTimeScale(0);
}

void PlayWithFriendsGameManager::PutButton1(const CallSender&, std::int32_t seatId) {
  if (GamePlay* g = seat(seatId)) {
    g->Placed = true;
    g->LeftCards -= 1;
  }
}

void PlayWithFriendsGameManager::PutButton() {
  MultiplayerTurnManager* t = turnDisplay.get();
  // The button hides a frame after the put: a second tap in between would put out of turn.
  const GamePlay* own = seat(LocalViewID);
  if (!t || t->WhoseTurn != LocalViewID || !own || !own->canPut()) return;
  t->HOWMANYTIMES = 0;
  send<call::PutButton1>(*this, LocalViewID);
}

void PlayWithFriendsGameManager::GotoMainMenu() {
  app().setTimeScale(1);
  if (SeatKeeper* keeper = SeatKeeper::of(app())) keeper->tableLeft();
  if (std::exchange(adOwed_, false)) showAd(app());
  platform::RoomClient* client = clientOf(app());
  if (!client) return app().loadScene("MainMenu");
  // Through the service, for this phone only: the session loads the scene in the App.
  client->setAutomaticallySyncScene(false);
  client->loadLevel("MainMenu");
  client->leaveRoom();
}

void PlayWithFriendsGameManager::showSoundState() {
  // The music may come paused from the menu, where the player switched the sound off: the
  // button shows it so, and a press brings the sound back instead of seeming to do nothing.
  services::SoundManager* sm = kit::soundOf(app());
  engine::AudioSource* music = sm ? sm->music() : nullptr;
  if (!music) return;
  if (auto* store = app().service<platform::PrefsStore>())
    if (profile::Profile(*store).get(profile::Mute) == 1) music->setMute(true);
  kit::setPicture(SoundButton.get(), music->isPlaying() ? off : on);
}

void PlayWithFriendsGameManager::PlayAgain() {
  app().setTimeScale(1);
  if (SeatKeeper* keeper = SeatKeeper::of(app())) keeper->tableLeft();
  if (std::exchange(adOwed_, false)) showAd(app());  // leaving the end panel, as Main Menu does
  platform::RoomClient* client = clientOf(app());
  // The others started their next match without this phone: nothing to go back to.
  if (!client || !client->inRoom()) return GotoMainMenu();
  // This phone only, still in the room: the menu opens on the room's waiting panel.
  client->setAutomaticallySyncScene(false);
  client->loadLevel("MainMenu");
}

void PlayWithFriendsGameManager::keepSeat() {
  SeatKeeper* keeper = SeatKeeper::of(app());
  const GamePlay* own = keeper ? seat(LocalViewID) : nullptr;
  const MultiplayerTurnManager* turns = turnDisplay.get();
  if (!own || !turns) return;
  const SeatSignature now{own->PlayerCards.size(), own->CurrentCard, own->LeftCards, turns->HOWMANYTIMES, own->isDead};
  if (now == kept_) return;
  kept_ = now;
  std::vector<std::int32_t> stack;
  stack.reserve(own->PlayerCards.size());
  for (const engine::ObjectRef& card : own->PlayerCards) stack.push_back(cardIndexOf(card.get()));
  keeper->tableChanged(stack, own->CurrentCard, own->LeftCards, turns->HOWMANYTIMES, own->isDead);
}

std::int32_t PlayWithFriendsGameManager::cardIndexOf(const engine::GameObject* card) const {
  for (std::size_t i = 0; i < Cards_For_TableMiddle_Checking.size(); ++i)
    if (Cards_For_TableMiddle_Checking[i].get() == card) return static_cast<std::int32_t>(i);
  return -1;
}

bool PlayWithFriendsGameManager::endPanelShown() const { return GameOverPanel && GameOverPanel->activeInHierarchy(); }

void PlayWithFriendsGameManager::leaveIfTheNextMatchStarted() {
  platform::RoomClient* client = clientOf(app());
  if (!endPanelShown() || !client || !client->inRoom() || !client->room()) return;
  if (client->room()->sceneName.empty()) {
    roomWaited_ = true;  // the others are back in the waiting panel
  } else if (roomWaited_) {
    // They started again while this phone stayed on the end panel: it takes no part.
    client->leaveRoom();
  }
}

void PlayWithFriendsGameManager::Sound() {
  services::SoundManager* sm = kit::soundOf(app());
  engine::AudioSource* music = sm ? sm->music() : nullptr;
  if (!music) return;
  if (music->isPlaying()) {
    kit::setPicture(SoundButton.get(), on);
    music->pause();
  } else {
    kit::setPicture(SoundButton.get(), off);
    if (music->isPaused()) music->unpause();
    else music->play();
  }
}

// ---- service events

void PlayWithFriendsGameManager::onPlayerLeft(const platform::NetPlayer& player) {
  platform::RoomClient* client = clientOf(app());
  if (!client) return;
  if (!player.nickname.empty()) leavers_.push_back(player.nickname);
  if (client->playerCount() == 1) {
    // "Players left", and who: "Players left: Bob, Cem".
    std::string line = "Players left";
    for (std::size_t i = 0; i < leavers_.size(); ++i) line += (i == 0 ? ": " : ", ") + leavers_[i];
    kit::setShown(GameOverPanel.get(), true);
    kit::setText(panelLine(GameOverPanel, 0), "You won the game");
    kit::setText(panelLine(GameOverPanel, 1), line);
    app().setTimeScale(0);
  }
  // When the room master leaves, the service hands the role to a remaining player itself.
}

void PlayWithFriendsGameManager::onPlayerActivity(const platform::NetPlayer& player) {
  // A phone went away in the frames after its put, perhaps before it announced the turn it
  // handed on: the master announces the turn as its own table has it, so the next seat's
  // phone shows its put button.
  platform::RoomClient* client = clientOf(app());
  MultiplayerTurnManager* turns = turnDisplay.get();
  if (player.isInactive && client && client->isMasterClient() && turns && !endPanelShown()) turns->TheGame();
}

void PlayWithFriendsGameManager::onReconnecting(int) {
  // The link dropped: the seat waits for this phone while it gets back.
  kit::setShown(ReconnectingNote.get(), true);
}

void PlayWithFriendsGameManager::onJoinedRoom() {
  // Back in the seat, caught up with what the others did meanwhile; they hear this seat's
  // count again.
  kit::setShown(ReconnectingNote.get(), false);
  if (GamePlay* own = seat(LocalViewID)) own->announceCountAgain();
}

void PlayWithFriendsGameManager::onDisconnected(platform::DisconnectCause cause) {
  if (app().activeScene().name != kSceneName) return;
  if (cause == platform::DisconnectCause::ClientDisconnect) return;  // this phone left on purpose
  std::string line = "You are disconnected because of ";
  line += platform::disconnectCauseName(cause);
  if (platform::RoomClient* client = clientOf(app()); client && !client->lastCloseReason().empty())
    line += " (" + client->lastCloseReason() + ")";
  app().log(line);
  // The seat is gone for good (the service stopped waiting, or would not give it back).
  kit::setShown(ReconnectingNote.get(), false);
  kit::setShown(NetworkIssuePanel.get(), true);
  if (SeatKeeper* keeper = SeatKeeper::of(app())) keeper->tableLeft();
  if (platform::RoomClient* client = clientOf(app())) client->leaveRoom();
}

}  // namespace room
