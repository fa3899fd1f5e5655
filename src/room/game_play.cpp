#include "room/game_play.h"

#include <algorithm>
#include <cstdio>

#include "kit/app_services.h"
#include "kit/objects.h"
#include "room/multiplayer_turn_manager.h"
#include "room/play_with_friends_game_manager.h"
#include "room/room_calls.h"
#include "room/room_net.h"
#include "room/seat_placement.h"
#include "room/table_middle.h"
#include "room/turn_order.h"

namespace room {

using platform::NetArgs;

namespace {

// The most cards a deal or a capture may add at once: a whole deck for each of five seats.
constexpr std::int32_t kMaxCardsAdded = 5 * 52;

}  // namespace

bool GamePlay::isMine() const {
  platform::RoomClient* client = clientOf(app());
  return client && client->isMine(netId);
}

int GamePlay::ownerSeat() const {
  platform::RoomClient* client = clientOf(app());
  const platform::NetworkObject* o = client ? client->findObject(netId) : nullptr;
  // -1 means no owner is known; 0 would stand for a scene object.
  return o ? o->ownerSeat : -1;
}

void GamePlay::markOut() {
  kit::setShown(obj3.get(), true);
  isDead = true;
}

void GamePlay::showAway() {
  if (!awayMark) return;
  platform::RoomClient* client = clientOf(app());
  const platform::NetPlayer* owner = client && !isMine() ? client->player(ownerSeat()) : nullptr;
  kit::setShown(awayMark.get(), owner && owner->isInactive);
}

void GamePlay::addCalls(CallsOf<GamePlay> calls) {
  calls.on<call::DividingOnceAgain>(&GamePlay::DividingOnceAgain)
      .on<call::CardCounter>(&GamePlay::CardCounter)
      .on<call::MakeSound>(&GamePlay::MakeSound)
      .on<call::OtherScreen>(&GamePlay::OtherScreen)
      .on<call::GoMiddle>(&GamePlay::GoMiddle)
      .on<call::UpdateTurn>(&GamePlay::UpdateTurn)
      .on<call::ReturnFromDeath>(&GamePlay::ReturnFromDeath)
      .on<call::Death>(&GamePlay::Death)
      .on<call::ChangeTurnSimply>(&GamePlay::ChangeTurnSimply);
}

void GamePlay::start() {
  Counter = app().findWithTag("Count");
  platform::RoomClient* client = clientOf(app());
  listenToRoom(*this);
  applyLook();
  // The seats of the match run from 1001 to the highest seat held: after someone left a room
  // (a rematch without them) the seats held can have a gap, which the placement and the turn
  // order skip as a seat that is not there.
  PlayerCount = 0;
  if (client)
    for (const platform::NetPlayer* p : client->players()) PlayerCount = std::max(PlayerCount, p->seat);
  const bool mine = isMine();
  kit::setShown(NamePanelForOthers.get(), !mine);
  if (!mine && NamePanelForOthers) {
    kit::setText(NamePanelForOthers->child(0), client ? client->ownerNickname(netId) : std::string());
  }
  startSequence(FixingPositionOfPlayers());
}

void GamePlay::applyLook() {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return;
  for (const PLAYERSDATA& e : gm->playersData) {
    if (e.ViewId != netId) continue;
    if (e.frameName == "Rocky") {
      if (obj2 && obj2->image()) obj2->image()->enabled = false;
      kit::setShown(obj.get(), true);
    } else if (e.frameName == "Golden") {
      kit::setPicture(obj2.get(), Frames[1]);
    } else if (e.frameName == "Wodden") {
      kit::setPicture(obj2.get(), Frames[2]);
    }
  }
  platform::RoomClient* client = clientOf(app());
  const std::string owner = client ? client->ownerNickname(netId) : std::string();
  if (!AvatarList) return;
  for (const PLAYERSDATA& e : gm->playersData) {
    if (e.Name.empty() || e.Name != owner) continue;
    // A player who never chose an avatar (or one this table lacks) keeps the table's own.
    bool known = false;
    for (engine::GameObject* child : AvatarList->children()) known |= child->name() == e.dp;
    if (!known) continue;
    for (engine::GameObject* child : AvatarList->children()) child->setActive(child->name() == e.dp);
  }
}

// Only the component of this phone's own seat arranges the table, and it does so for all seats:
// itself at place 0 at once, the others after the wait.
engine::Sequence GamePlay::FixingPositionOfPlayers() {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm || !isMine()) co_return;
  gameObject().transform().position = gm->Players[0];
  // The manager is looked up on each poll because it may vanish while waiting. Its loss ends the
  // wait too, hence the second test below. The slider must reach exactly 1.0f.
  co_await engine::waitUntil([this] {
    PlayWithFriendsGameManager* g = Gm.get();
    return !g || g->sliderValue == 1.0f;
  });
  gm = Gm.get();
  if (!gm) co_return;
  const auto places = placeOtherSeats(netId, PlayerCount, [gm](std::int32_t id) { return gm->seat(id) != nullptr; });
  for (const SeatPlace& p : places) {
    if (GamePlay* other = gm->seat(p.seatId))
      other->gameObject().transform().position = gm->Players[static_cast<std::size_t>(p.position)];
  }
}

void GamePlay::update() {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return;
  step(gm);
  if (isMine()) gm->keepSeat();  // what this frame changed of the own seat, for a reload
}

void GamePlay::step(PlayWithFriendsGameManager* gm) {
  MyCards.assign(PlayerCards.begin(), PlayerCards.end());
  showAway();
  Card = app().findWithTag("CurrentPlayerCard");
  fifthCard = app().findWithTag("Fifth");
  const bool mine = isMine();

  if (mine && gm->ShuffleDone) {
    platform::RoomClient* client = clientOf(app());
    sendTo<call::DividingOnceAgain>(*this, platform::RpcTarget::player(client ? client->localSeat() : 0), gm->num);
    if (Card && Card->image()) Card->image()->enabled = true;
    gm->ShuffleDone = false;
  }

  if (mine && !gm->ShuffleDone) {
    const std::int32_t c = LeftCards + static_cast<std::int32_t>(MyCards.size());
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", c);
    kit::setText(Counter.get(), digits);
    announceCount(c);
    if (CurrentCard < 0 || CurrentCard >= static_cast<std::int32_t>(MyCards.size())) return;
    if (engine::GameObject* face = MyCards[static_cast<std::size_t>(CurrentCard)].get())
      kit::setPicture(Card.get(), kit::pictureOf(face));
  }

  if (!Placed) return;
  put();
  Placed = false;

  if (mine) {
    // The others show this seat's count label in the frame its put reaches them, after the
    // count of this frame: it goes again next frame and once the card has landed.
    countAgain_ = true;
    startSequence(AnnounceCountAfterLanding());
    const auto n = static_cast<std::int32_t>(MyCards.size());
    if (n == 0 || n + LeftCards != 0) send<call::ReturnFromDeath>(*this);
    else startSequence(Deathonthis());
  }
}

void GamePlay::announceCount(std::int32_t count) {
  if (count == announcedCount_ && !countAgain_) return;
  announcedCount_ = count;
  countAgain_ = false;
  send<call::CardCounter>(*this, count);
}

engine::Sequence GamePlay::AnnounceCountAfterLanding() {
  co_await engine::wait(0.5);
  countAgain_ = true;
}

void GamePlay::put() {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (isMine()) {
    send<call::MakeSound>(*this);
    engine::GameObject* card = MyCards[static_cast<std::size_t>(CurrentCard)].get();
    const auto& deck = gm->Cards_For_TableMiddle_Checking;
    CardNo = -1;
    for (std::size_t i = 0; i < deck.size(); ++i) {
      if (deck[i].get() == card) {
        CardNo = static_cast<std::int32_t>(i);
        break;
      }
    }
    send<call::OtherScreen>(*this, CardNo);
    send<call::GoMiddle>(*this, card ? card->tag() : std::string(), netId, CardNo);
    kit::fire(&gameObject(), "1");
    kit::fire(fifthCard.get(), "Kick");
    kit::fire(Card.get(), "Done");
    kit::fire(Counter ? Counter->parent() : nullptr, "Count");
    if (MultiplayerTurnManager* t = gm->turnDisplay.get()) t->changeTurn = true;
    send<call::UpdateTurn>(*this, netId);
    CurrentCard += 1;
    return;
  }
  static const char* kTriggers[4] = {"2", "3", "4", "5"};
  const engine::Vec2 at = gameObject().transform().position;
  for (std::size_t k = 1; k <= 4; ++k) {
    if (!(at == gm->Players[k])) continue;
    kit::setShown(Texts[k <= 2 ? 0 : 1].get(), true);
    kit::fire(&gameObject(), kTriggers[k - 1]);
    break;
  }
}

engine::Sequence GamePlay::Deathonthis() {
  co_await engine::wait(0.5);
  co_await engine::nextFrame();  // the last card has landed on this phone's pile
  // A last card that matches the one beneath it captures: the room master's capture is on its
  // way, and the cards it brings keep this seat in. The out test waits for it (a few seconds at
  // most, should the capture never come).
  const double giveUpAt = app().time() + kCaptureWaitSeconds;
  co_await engine::waitUntil([this, giveUpAt] { return !captureOnItsWay() || app().time() >= giveUpAt; });
  if (cardsHeld() > 0) co_return;
  send<call::Death>(*this);
  // The others may have played round the table within the half second and handed this seat
  // the turn it can no longer play: it passes it on, as a put would.
  PlayWithFriendsGameManager* gm = Gm.get();
  MultiplayerTurnManager* turns = gm ? gm->turnDisplay.get() : nullptr;
  if (turns && turns->WhoseTurn == netId) {
    turns->changeTurn = true;
    send<call::UpdateTurn>(*this, netId);
  }
}

bool GamePlay::captureOnItsWay() const {
  const TableMiddle* pile = app().findComponent<TableMiddle>();
  if (!pile) return false;
  const auto& tags = pile->CardsNames;
  const auto& seats = pile->CardsAdresses;
  const std::size_t n = std::min(tags.size(), seats.size());
  return n >= 2 && tags[n - 1] == tags[n - 2] && seats[n - 1] == netId;
}

// ---- calls

void GamePlay::DividingOnceAgain(const CallSender& from, std::int32_t Cardsno) {
  // Each phone fills its own seat's stack alone: the call comes from this phone only.
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm || gm->Cards.empty()) return;
  const std::int32_t count = std::clamp(Cardsno, 0, kMaxCardsAdded);
  // 51 values of the 52: the last card of the shuffled deck is never drawn.
  const std::int32_t top = std::min<std::int32_t>(51, static_cast<std::int32_t>(gm->Cards.size()));
  for (std::int32_t i = 0; i < count; ++i)
    PlayerCards.push_back(gm->Cards[static_cast<std::size_t>(app().random().range(0, top))]);
}

void GamePlay::CardCounter(const CallSender& from, std::int32_t count) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", count);
  for (const engine::ObjectRef& label : Texts) {
    if (label && label->activeSelf()) kit::setText(label->child(0), digits);
  }
}

void GamePlay::Death(const CallSender& from) {
  kit::setShown(obj3.get(), true);
  isDead = true;
  if (isMine())
    if (PlayWithFriendsGameManager* gm = Gm.get()) kit::setShown(gm->PanelForDisconnect.get(), true);
}

void GamePlay::ReturnFromDeath(const CallSender& from) {
  kit::setShown(obj3.get(), false);
  isDead = false;
}

Verdict GamePlay::GoMiddle(const CallSender&, const std::string& Tag, std::int32_t Address, std::int32_t no) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return {};
  const auto& deck = gm->Cards_For_TableMiddle_Checking;
  const engine::GameObject* card =
      no >= 0 && no < static_cast<std::int32_t>(deck.size()) ? deck[static_cast<std::size_t>(no)].get() : nullptr;
  if (!card || card->tag() != Tag) return Verdict::refuse("the tag is not its card's");
  startSequence(Middle(Tag, Address, no));
  return {};
}

engine::Sequence GamePlay::Middle(std::string Tag, std::int32_t Address, std::int32_t no) {
  // The pile counts the card while it is in the air, until it lands or its flight ends
  // otherwise (the seat's object went with its player).
  TableMiddle::Flight flight(app().findComponent<TableMiddle>());
  co_await engine::wait(0.5);
  flight.land(Address, Tag, no);
}

void GamePlay::OtherScreen(const CallSender& from, std::int32_t num) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm || num < 0 || num >= static_cast<std::int32_t>(gm->Cards_For_TableMiddle_Checking.size())) return;
  kit::setPicture(CardFromPlayer.get(), kit::pictureOf(gm->Cards_For_TableMiddle_Checking[static_cast<std::size_t>(num)].get()));
  kit::setShown(CardFromPlayer.get(), true);
}

void GamePlay::MakeSound(const CallSender& from) {
  if (services::SoundManager* sm = kit::soundOf(app())) sm->TapMyPut();
}

void GamePlay::UpdateTurn(const CallSender& from, std::int32_t id) {
  PlayWithFriendsGameManager* gm = Gm.get();
  MultiplayerTurnManager* turns = gm ? gm->turnDisplay.get() : nullptr;
  if (!turns) return;
  const auto next = nextTurn(id, PlayerCount, [gm](std::int32_t seatId) {
    const GamePlay* g = gm->seat(seatId);
    return g && !g->isDead;
  });
  if (next) turns->WhoseTurn = *next;
  turns->clearAwayMisses(id);
  turns->lastPutterSeat = from.seat;
  turns->setFill(1);
}

void GamePlay::ChangeTurnSimply(const CallSender& from, std::int32_t WhoseTurn) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (MultiplayerTurnManager* turns = gm ? gm->turnDisplay.get() : nullptr) turns->WhoseTurn = WhoseTurn;
}

void GamePlay::onPlayerLeft(const platform::NetPlayer& player) {
  platform::RoomClient* client = clientOf(app());
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!client || !gm || !client->isMasterClient() || !client->findObject(netId)) return;
  MultiplayerTurnManager* turns = gm->turnDisplay.get();
  if (!turns) return;
  const PLAYERSDATA* held = nullptr;
  for (const PLAYERSDATA& e : gm->playersData) {
    if (e.Name == player.nickname && e.ViewId == turns->WhoseTurn) {
      held = &e;
      break;
    }
  }
  if (!held) return;
  turns->changeTurn = true;
  const auto next = turnAfterLeaver(held->ViewId, [gm](std::int32_t seatId) {
    const GamePlay* g = gm->seat(seatId);
    return g && !g->isDead;
  });
  if (next) send<call::ChangeTurnSimply>(*this, *next);
}

void GamePlay::Button() {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return;
  kit::setShown(gm->Canvas.get(), true);
  const PLAYERSDATA* e = gm->entryOf(netId);
  if (!e) return;
  kit::setText(gm->TheTrophies.get(), std::to_string(e->trophies));
  kit::setText(gm->YourCoins.get(), std::to_string(e->coins));
  kit::setText(gm->YourWins.get(), std::to_string(e->Wins));
  kit::setText(gm->YourName.get(), e->Name);
  kit::setText(gm->id.get(), std::to_string(e->ViewId));
  if (gm->YourAvatar)
    for (engine::GameObject* child : gm->YourAvatar->children()) child->setActive(child->name() == e->dp);
}

}  // namespace room
