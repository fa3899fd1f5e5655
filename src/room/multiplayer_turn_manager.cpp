#include "room/multiplayer_turn_manager.h"

#include <algorithm>

#include "kit/objects.h"
#include "room/game_play.h"
#include "room/missed_turns.h"
#include "room/multi_player_button_script.h"
#include "room/play_with_friends_game_manager.h"
#include "room/room_calls.h"
#include "room/room_net.h"
#include "room/turn_order.h"

namespace room {

using platform::NetArgs;

namespace {

// A quick message shows at most this much of its text.
constexpr std::size_t kMaxMessageBytes = 60;

}  // namespace

void MultiplayerTurnManager::start() { WhoseTurn = 1001; }

float MultiplayerTurnManager::fill() const {
  return Timer && Timer->image() ? Timer->image()->fillAmount : 0;
}

// The clamp makes an overdrawn timer exactly 0, which update compares with ==.
void MultiplayerTurnManager::setFill(float f) {
  if (Timer && Timer->image()) Timer->image()->fillAmount = std::clamp(f, 0.0f, 1.0f);
}

void MultiplayerTurnManager::update() {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return;
  LocalPlayer = nullptr;
  for (const auto& s : gm->seats())
    if (GamePlay* g = s.get(); g && g->isMine()) LocalPlayer = g;

  const float dt = app().deltaTime();
  setFill(fill() - dt * 0.01f);

  if (gm->ShuffleDone && !gm->seat(WhoseTurn)) {
    // The deal: the first turn is 1001's, or the first seat of the match when 1001 is not in
    // it (its player left the room before a rematch).
    for (std::int32_t id : kSeatIds)
      if (gm->seat(id)) {
        WhoseTurn = id;
        break;
      }
  }
  if (changeTurn || gm->ShuffleDone) {
    TheGame();
    changeTurn = false;
  }
  if (WhoseTurn != turnSeen_) {
    turnSeen_ = WhoseTurn;
    turnSince_ = app().time();
  }
  passTurnOfAwaySeat();
  if (!Timer || !Timer->activeInHierarchy() || gm->ShuffleDone) return;

  if (fill() != 0) setFill(fill() - dt * 0.01f);
  if (fill() == 0) {
    GamePlay* holder = gm->seat(WhoseTurn);
    // One automatic put at a time: the seat performs it in its own step this frame.
    if (holder && holder->isMine() && holder->canPut()) {
      holder->Placed = true;
      holder->LeftCards -= 1;
      HOWMANYTIMES += 1;
    }
  }

  switch (missed_turns::outcome(HOWMANYTIMES)) {
    case missed_turns::Outcome::Warning: kit::setShown(MissedTurnsPanel.get(), true); break;
    case missed_turns::Outcome::Out:
      if (GamePlay* own = LocalPlayer.get()) own->isDead = true;
      break;
    case missed_turns::Outcome::None: kit::setShown(MissedTurnsPanel.get(), false); break;
  }
}

void MultiplayerTurnManager::TheGame() { send<call::WhoseTurnisNot>(*this, WhoseTurn); }

void MultiplayerTurnManager::CloseWarning() { HOWMANYTIMES = missed_turns::kDismissed; }

void MultiplayerTurnManager::FunctionForButton(const std::string& text) {
  const GamePlay* own = LocalPlayer.get();
  if (own) send<call::Message>(*this, text, own->netId);
  if (auto* list = app().findComponent<MultiPlayerButtonScript>()) {
    kit::fire(list->MessageListObj.get(), "Out");
    list->MessagelistDown = false;
  }
}

void MultiplayerTurnManager::addCalls(CallsOf<MultiplayerTurnManager> calls) {
  using M = MultiplayerTurnManager;
  calls.on<call::WhoseTurnisNot>(&M::WhoseTurnisNot).on<call::Message>(&M::Message).on<call::PassAwayTurn>(&M::PassAwayTurn);
}

int MultiplayerTurnManager::awayMisses(std::int32_t seatId) const {
  const int index = seatIndexOfId(seatId);
  return index < 0 ? 0 : awayMisses_[static_cast<std::size_t>(index)];
}

void MultiplayerTurnManager::clearAwayMisses(std::int32_t seatId) {
  const int index = seatIndexOfId(seatId);
  if (index >= 0) awayMisses_[static_cast<std::size_t>(index)] = 0;
}

void MultiplayerTurnManager::passTurnOfAwaySeat() {
  PlayWithFriendsGameManager* gm = Gm.get();
  platform::RoomClient* client = clientOf(app());
  if (!gm || !client || !client->isMasterClient()) return;
  const GamePlay* holder = gm->seat(WhoseTurn);
  if (!holder || holder->isMine() || holder->isDead) return;
  const platform::NetPlayer* owner = client->player(holder->ownerSeat());
  if (!owner || !owner->isInactive) return;  // a phone that is here plays its own turns
  const double left = kTurnSeconds - (app().time() - turnSince_);
  if (left > 0) return app().dueIn(left);  // a resting page wakes for it
  turnSince_ = app().time();
  send<call::PassAwayTurn>(*this, WhoseTurn);
}

Verdict MultiplayerTurnManager::PassAwayTurn(const CallSender& from, std::int32_t seatId) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm) return {};
  GamePlay* seat = gm->seat(seatId);
  if (!seat || seatId != WhoseTurn) return Verdict::refuse("not the seat whose turn it is");
  const int index = seatIndexOfId(seatId);
  int& misses = awayMisses_[static_cast<std::size_t>(index)];
  misses += 1;
  // Counted as a missed turn of that seat: on its own phone (which hears of it when it is
  // back) like an automatic put, everywhere the third puts the seat out.
  if (seat->isMine()) HOWMANYTIMES += 1;
  if (misses >= 3) seat->markOut();
  const auto next = nextTurn(seatId, seat->PlayerCount, [gm](std::int32_t id) {
    const GamePlay* g = gm->seat(id);
    return g && !g->isDead;
  });
  if (next) WhoseTurn = *next;
  lastPutterSeat = from.seat;
  setFill(1);
  if (from.isLocal) changeTurn = true;  // the master announces the turn it passed on
  return {};
}

Verdict MultiplayerTurnManager::WhoseTurnisNot(const CallSender& from, std::int32_t seatId) {
  PlayWithFriendsGameManager* gm = Gm.get();
  platform::RoomClient* client = clientOf(app());
  if (!gm || !client || !gm->seat(seatId)) return {};
  // The announcement comes from the phone that just put, from the room master, or (at the
  // deal) from everyone, naming the turn this phone computed too; anything else is forged.
  if (!from.isLocal && !from.isMaster && from.seat != lastPutterSeat && seatId != WhoseTurn) {
    return Verdict::refuse("a turn announced by a phone that did not put");
  }
  showTurn(seatId);
  return {};
}

void MultiplayerTurnManager::showTurn(std::int32_t seatId) {
  platform::RoomClient* client = clientOf(app());
  if (!client) return;
  const bool mine = client->isMine(seatId);
  kit::setShown(PlayButton.get(), mine);
  kit::setShown(Timer.get(), mine);
  kit::setText(Text.get(), client->ownerNickname(seatId) + "'s\nTurn");
}

void MultiplayerTurnManager::Message(const CallSender&, const std::string& MessageText, std::int32_t id) {
  PlayWithFriendsGameManager* gm = Gm.get();
  if (!gm || !gm->seat(id)) return;
  startSequence(MessageCoroutine(MessageText.substr(0, kMaxMessageBytes), id));
}

engine::Sequence MultiplayerTurnManager::MessageCoroutine(std::string MessageText, std::int32_t id) {
  PlayWithFriendsGameManager* gm = Gm.get();
  GamePlay* seat = gm ? gm->seat(id) : nullptr;
  if (!seat) co_return;
  const std::size_t k = seat->isMine() ? 1 : 2;
  engine::GameObject* bubble = seat->gameObject().child(k);
  if (!bubble) co_return;
  bubble->setActive(true);
  engine::GameObject* first = bubble->child(0);
  kit::setText(first ? first->child(0) : nullptr, MessageText);
  co_await engine::wait(5);
  gm = Gm.get();
  seat = gm ? gm->seat(id) : nullptr;
  if (seat) kit::setShown(seat->gameObject().child(k), false);
}

}  // namespace room
