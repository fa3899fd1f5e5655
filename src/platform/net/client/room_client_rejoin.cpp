#include "platform/net/client/room_client.h"

#include <algorithm>

#include "platform/net/wire/join_failure.h"
#include "platform/net/wire/wire_text.h"

// Keeping the seat over a lost link: the rejoin token, the attempts while away, and the replay
// of what either side missed once the service takes the phone back.

namespace platform {

using namespace wire;

namespace {

std::string tokenHex(const RejoinToken& token) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : token) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::optional<RejoinToken> parseTokenHex(std::string_view text) {
  if (text.size() != 2 * kRejoinTokenBytes) return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  RejoinToken token{};
  for (std::size_t i = 0; i < token.size(); ++i) {
    const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    token[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return token;
}

}  // namespace

bool RoomClient::resendAfter(std::uint32_t serviceHas) {
  if (serviceHas >= sent_.last()) {
    // Nothing of this phone's is missing there (a page that starts afresh knows of nothing):
    // its numbering goes on from the service's count.
    sent_.reset(serviceHas);
    return true;
  }
  if (!sent_.holdsAfter(serviceHas)) return false;
  sent_.forEachAfter(serviceHas, [&](const std::uint8_t* data, std::size_t size) { appendRecord(data, size); });
  return true;
}

RejoinRoom RoomClient::rejoinRequest() const {
  return RejoinRoom{rejoinRoomName_, token_ ? *token_ : RejoinToken{}, hasRoomState_ ? roomIn_ : 0};
}

std::string RoomClient::rejoinToken() const { return token_ ? tokenHex(*token_) : std::string(); }

void RoomClient::setToken(const std::optional<RejoinToken>& token) {
  if (token == token_) return;
  token_ = token;
  const std::string name = token_ ? rejoinRoomName_ : std::string();
  const std::string hex = rejoinToken();
  emit([&](RoomListener& l) { l.onRejoinTokenChanged(name, hex); });
}

// ---- away (keepSeat) ----

void RoomClient::scheduleAttempt(std::int64_t now) {
  // At once, then 0.5 s, 1 s, 2 s, 4 s, and every 5 s from then on.
  const int k = std::min(attempt_, 5);
  const std::int64_t delay = k == 0 ? 0 : std::min<std::int64_t>(500LL << (k - 1), 5000);
  nextAttemptMs_ = now + delay;
}

void RoomClient::tickAway(std::int64_t now) {
  if (!away_) return;
  const std::int64_t grace = room_.isOpen ? config_.lobbyRejoinForMs : config_.rejoinForMs;
  if (now - awaySinceMs_ >= grace) return giveUpSeat();
  if (now < nextAttemptMs_ || link_ == Link::Opening || pending_ != Pending::None) return;
  if (link_ == Link::Open && !connected_) return;  // the hello is still on its way
  ++attempt_;
  attemptStartedMs_ = now;
  const int attempt = attempt_;
  emit([&](RoomListener& l) { l.onReconnecting(attempt); });
  if (!away_) return;  // a listener left meanwhile
  if (link_ == Link::Down) openLink(true);
  else startRequest(Pending::Rejoin, rejoinRequest(), rejoinRoomName_);
}

void RoomClient::giveUpSeat() {
  const DisconnectCause cause = awayCause_;
  away_ = false;
  resuming_ = false;
  attempt_ = 0;
  pending_ = Pending::None;
  snapshot_.reset();
  inRoom_ = false;
  link_ = Link::Down;
  transport_->close();
  connected_ = false;
  relink_ = Relink::None;
  incoming_.clear();  // from the link just closed
  setToken(std::nullopt);
  dropRoomState();
  lastCause_ = cause;
  emit([&](RoomListener& l) { l.onDisconnected(cause); });
}

bool RoomClient::reconnectAndRejoin() {
  if (away_) {
    nextAttemptMs_ = clock_();
    return true;
  }
  if (link_ != Link::Down || connected_ || url_.empty() || !token_) return false;
  openLink(true);
  return true;
}

bool RoomClient::rejoinRoom(std::string_view name, std::string_view token) {
  if (!connected_ || inRoom_ || pending_ != Pending::None || away_) return false;
  const std::optional<RejoinToken> parsed = parseTokenHex(token);
  if (!isValidName(name, kMaxRoomNameBytes, false) || !parsed) {
    const int code = static_cast<int>(JoinFailure::InvalidRequest);
    emit([&](RoomListener& l) { l.onJoinRoomFailed(code, joinFailureMessage(code)); });
    return false;
  }
  dropRoomState();
  // The page's own copy: no news for the listeners.
  token_ = parsed;
  rejoinRoomName_ = std::string(name);
  sent_.reset(0);
  startRequest(Pending::Rejoin, rejoinRequest(), rejoinRoomName_);
  return true;
}

void RoomClient::finishResume(RoomEntered& m) {
  // The room went on here unbroken: the records this phone missed follow, and it sends again
  // what the service missed of its own.
  pending_ = Pending::None;
  snapshot_.reset();
  resuming_ = false;
  away_ = false;
  attempt_ = 0;
  inRoom_ = true;
  rejoinRoomName_ = m.roomName;
  setToken(m.token);
  if (!resendAfter(m.receivedFromYou)) {
    // More was said here than is kept: the others can no longer be told all of it.
    awayCause_ = lastCause_;
    return config_.keepSeat ? giveUpSeat() : void(leaveRoom());
  }
  emit([](RoomListener& l) { l.onJoinedRoom(); });
}

}  // namespace platform
