/*
 * Keeps one working record of the seat, now_, and saves it whenever the client reports a new
 * rejoin token or the table reports a change. The record read at construction is also held apart
 * in kept_, so a return attempt has its own room and token whatever now_ becomes. A refused return
 * goes through askAgainAfter(), which either schedules another ask for tick() to make or drops the
 * seat.
 */
#include "room/seat_keeper.h"

#include "platform/net/wire/join_failure.h"

namespace room {

SeatKeeper::SeatKeeper(engine::App& app, RoomSession& session, platform::TabStore& store)
    : app_(app), session_(session), memory_(store), kept_(memory_.load()) {
  // Starting from the stored record lets a rejoin to the same room keep the table part when its
  // new token is written.
  if (kept_) now_ = *kept_;
  session_.client().addListener(this);
  app_.provide<SeatKeeper>(this);
  hook_ = app_.addFrameHook(engine::App::Phase::FrameStart, [this] { tick(); });
}

SeatKeeper::~SeatKeeper() {
  app_.removeFrameHook(hook_);
  if (app_.service<SeatKeeper>() == this) app_.provide<SeatKeeper>(nullptr);
  session_.client().removeListener(this);
}

std::optional<SeatRecord> SeatKeeper::keptFor(const std::string& roomName) const {
  if (!kept_ || kept_->room != roomName) return std::nullopt;
  return kept_;
}

void SeatKeeper::onRejoinTokenChanged(const std::string& roomName, const std::string& token) {
  if (token.empty()) {
    // The seat is no more: nothing to come back to.
    now_ = SeatRecord{};
    memory_.clear();
    return;
  }
  if (now_.room != roomName) now_ = SeatRecord{};  // another room: no table part of it yet
  now_.room = roomName;
  now_.token = token;
  write();
}

void SeatKeeper::discardKept() {
  kept_.reset();
  if (session_.client().inRoom()) return;  // a seat taken since is the one to keep
  now_ = SeatRecord{};
  memory_.clear();
}

bool SeatKeeper::rejoinKept() {
  platform::RoomClient& client = session_.client();
  if (!kept_ || client.inRoom() || !client.isConnected()) return false;
  client.setAutomaticallySyncScene(true);
  return client.rejoinRoom(kept_->room, kept_->token);
}

bool SeatKeeper::askAgainAfter(int code) {
  if (kept_ && code == static_cast<int>(platform::JoinFailure::SeatInUse)) {
    // The first refusal alone sets the deadline: refused at 10 s, it asks again about each second
    // until 18 s, and a refusal from then on discards the seat.
    if (askUntil_ < 0) askUntil_ = elapsed_ + kInUseRetrySeconds;
    if (elapsed_ < askUntil_) {
      askAt_ = elapsed_ + 1;
      return true;
    }
  }
  askUntil_ = askAt_ = -1;
  discardKept();
  return false;
}

void SeatKeeper::tick() {
  elapsed_ += app_.unscaledDeltaTime();
  if (askAt_ >= 0 && elapsed_ >= askAt_) {
    // Cleared before asking, so one schedule makes one ask; another refusal has to set it again.
    askAt_ = -1;
    rejoinKept();
  }
  if (askAt_ >= 0) app_.dueIn(askAt_ - elapsed_, true);  // a resting page asks again on time
}

void SeatKeeper::tableChanged(const std::vector<std::int32_t>& stack, std::int32_t current, std::int32_t left,
                              std::int32_t missed, bool out) {
  if (now_.token.empty()) return;  // no seat to keep
  if (now_.stack == stack && now_.current == current && now_.left == left && now_.missed == missed &&
      now_.out == out) {
    return;
  }
  now_.stack = stack;
  now_.current = current;
  now_.left = left;
  now_.missed = missed;
  now_.out = out;
  write();
}

void SeatKeeper::tableLeft() {
  kept_.reset();
  tableChanged({}, 0, 0, 0, false);
}

void SeatKeeper::write() { memory_.save(now_); }

}  // namespace room
