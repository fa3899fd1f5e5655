#include "platform/net/client/room_client.h"

#include <algorithm>
#include <limits>

#include "platform/net/wire/wire_codec.h"
#include "platform/net/wire/wire_text.h"

namespace platform {

using namespace wire;

RoomClient::RoomClient(std::unique_ptr<NetTransport> transport, NetClock clock, RoomClientConfig config)
    : transport_(std::move(transport)), clock_(std::move(clock)), config_(config) {
  if (!clock_) clock_ = steadyNetClock();
  transport_->setSink(this);
}

RoomClient::~RoomClient() {
  transport_->close();
  transport_->setSink(nullptr);
}

void RoomClient::addListener(RoomListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void RoomClient::removeListener(RoomListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  if (dispatchDepth_ > 0) *it = nullptr;  // compacted when the outermost dispatch ends
  else listeners_.erase(it);
}

// ---- frame ----

void RoomClient::poll() {
  transport_->poll();
  const std::int64_t now = clock_();
  if (link_ == Link::Opening && now - openedAtMs_ > config_.connectTimeoutMs) {
    linkLost(DisconnectCause::ClientTimeout, "connect timed out");
  } else if (link_ == Link::Open && now - lastReceiveMs_ > config_.timeoutMs) {
    linkLost(DisconnectCause::ClientTimeout, "nothing heard from the service");
  } else if (away_ && (link_ == Link::Opening || pending_ == Pending::Rejoin) &&
             now - attemptStartedMs_ > config_.attemptTimeoutMs) {
    linkLost(DisconnectCause::ClientTimeout, "no answer to the rejoin");
  }
  while (queueRunning_ && !incoming_.empty()) {
    Incoming next = std::move(incoming_.front());
    incoming_.pop_front();
    process(next);
  }
  tickAway(clock_());
}

void RoomClient::flush() {
  if (link_ != Link::Open) return;
  const std::int64_t now = clock_();
  if (pingSentMs_ == 0 && now - lastPingMs_ >= pingInterval()) {
    send(Ping{});
    // In a room, with what this phone holds, so that the service keeps only what it may miss.
    if (inRoom_ && !resuming_ && pendingLeaves_ == 0) send(Received{roomIn_});
    lastPingMs_ = pingSentMs_ = now;
  }
  if (outgoingRecords_ == 0 || linkHeld(now)) return;
  transport_->send(std::move(outgoing_));
  outgoing_.clear();
  outgoingRecords_ = 0;
}

bool RoomClient::linkHeld(std::int64_t now) const {
  return transport_->bufferedAmount() > 0 || (pingSentMs_ != 0 && now - pingSentMs_ > config_.stallMs);
}

bool RoomClient::quietLink() const {
  return !inRoom_ && pending_ == Pending::None && !away_ && relink_ == Relink::None;
}

std::int64_t RoomClient::pingInterval() const {
  return quietLink() ? config_.lobbyPingIntervalMs : config_.pingIntervalMs;
}

bool RoomClient::newsCanWait() const {
  // Not once the heartbeat's answer is overdue: then it is read the moment it comes.
  const bool answerDue = pingSentMs_ != 0 && clock_() >= lastPingMs_ + pingInterval();
  return link_ == Link::Open && connected_ && quietLink() && pendingLeaves_ == 0 && !answerDue;
}

std::int64_t RoomClient::msUntilDue() const {
  // How often records held back (see linkHeld) look again: a transport's buffer drains
  // without telling anyone.
  constexpr std::int64_t kHeldRecheckMs = 50;
  const std::int64_t now = clock_();
  std::int64_t at = std::numeric_limits<std::int64_t>::max();
  const auto by = [&at](std::int64_t t) { at = std::min(at, t); };
  // The timeouts are checked with ">": one millisecond past each.
  if (link_ == Link::Opening) by(openedAtMs_ + config_.connectTimeoutMs + 1);
  if (link_ == Link::Open) {
    by(lastReceiveMs_ + config_.timeoutMs + 1);
    // While news can wait, the answer to the last heartbeat may be there unread: the next one
    // is due all the same, unless its time has come and gone with no answer (then the timeout).
    const std::int64_t nextPing = lastPingMs_ + pingInterval();
    if (pingSentMs_ == 0 || (newsCanWait() && now < nextPing)) by(nextPing);
    if (outgoingRecords_ > 0 && transport_->bufferedAmount() > 0) by(now + kHeldRecheckMs);
  }
  if (away_) {
    if (link_ == Link::Opening || pending_ == Pending::Rejoin) by(attemptStartedMs_ + config_.attemptTimeoutMs + 1);
    by(awaySinceMs_ + (room_.isOpen ? config_.lobbyRejoinForMs : config_.rejoinForMs));
    const bool ready = link_ == Link::Down || (link_ == Link::Open && connected_);
    if (ready && pending_ == Pending::None) by(nextAttemptMs_);
  }
  if (at == std::numeric_limits<std::int64_t>::max()) return -1;
  return std::max<std::int64_t>(0, at - now);
}

void RoomClient::send(const ClientRecord& record) {
  const bool roomRecord = inRoom_ && isRoomRecord(record);
  if (!roomRecord && link_ != Link::Open) return;
  if (roomRecord) {
    // Kept until a rejoin could need it again; while a rejoin is on its way, it waits here. It
    // is kept with its names written out, as it must read on whichever link sends it again.
    scratch_.clear();
    WireCodec::encode(record, scratch_);
    sent_.push(scratch_.data(), scratch_.size());
    sent_.trim(sent_.last());
    if (resuming_) return;
  }
  if (link_ != Link::Open) return;
  scratch_.clear();
  WireCodec::encode(record, scratch_, &namesOut_);
  appendRecord(scratch_.data(), scratch_.size());
}

void RoomClient::appendRecord(const std::uint8_t* data, std::size_t size) {
  // One message per frame, unless a frame sends more than one message may hold.
  if (outgoingRecords_ > 0 && (outgoing_.size() + size > kMaxClientMessageBytes ||
                               outgoingRecords_ == kMaxRecordsPerMessage)) {
    transport_->send(std::move(outgoing_));
    outgoing_.clear();
    outgoingRecords_ = 0;
  }
  if (outgoing_.empty()) WireCodec::beginMessage(outgoing_);
  outgoing_.insert(outgoing_.end(), data, data + size);
  ++outgoingRecords_;
}

// ---- transport ----

void RoomClient::openLink(bool rejoin) {
  link_ = Link::Opening;
  linkLossQueued_ = false;
  rejoinOnOpen_ = rejoin;
  pendingLeaves_ = 0;  // leaves sent on an earlier link are never confirmed on this one
  openedAtMs_ = clock_();
  outgoing_.clear();
  outgoingRecords_ = 0;
  namesOut_.clear();
  namesIn_.clear();
  transport_->open(url_);
}

void RoomClient::transportOpened() {
  if (link_ != Link::Opening) return;
  link_ = Link::Open;
  lastReceiveMs_ = lastPingMs_ = clock_();
  pingSentMs_ = 0;
  // Hello goes out at once, with the request behind it in the same message: a rejoin, or on a
  // link to another node the request that brought the phone there.
  send(Hello{appVersion_, nickname_, true});
  if (rejoinOnOpen_ && token_) {
    startRequest(Pending::Rejoin, rejoinRequest(), rejoinRoomName_);
  } else if (pending_ != Pending::None) {
    send(request_);
  }
  transport_->send(std::move(outgoing_));
  outgoing_.clear();
  outgoingRecords_ = 0;
}

void RoomClient::transportMessage(const std::uint8_t* data, std::size_t size) {
  if (link_ != Link::Open) return;
  // News that could wait counts from when it is read, a heartbeat late at most: a link that died
  // is noticed that much later, but a slow answer never ends a link that is alive.
  lastReceiveMs_ = clock_();
  const DecodeError error = WireCodec::decode(data, size, decoded_, &namesIn_);
  if (error != DecodeError::None) {
    return linkLost(DisconnectCause::NetworkFailure, std::string("bad data from the service: ") + WireCodec::errorText(error));
  }
  for (auto& record : decoded_) {
    // The heartbeat's answer counts at once, even while a scene load holds the queue.
    if (std::holds_alternative<Pong>(record)) pingSentMs_ = 0;
    else incoming_.emplace_back(std::move(record));
  }
  decoded_.clear();
}

void RoomClient::transportClosed(const TransportClose& close) {
  if (link_ == Link::Down) return;
  const DisconnectCause cause =
      close.kind == TransportClose::Kind::Remote ? DisconnectCause::ServerClose : DisconnectCause::NetworkFailure;
  link_ = Link::Down;
  if (!linkLossQueued_) {
    linkLossQueued_ = true;
    incoming_.emplace_back(ClosedEvent{cause, close.reason});
  }
}

void RoomClient::linkLost(DisconnectCause cause, std::string reason) {
  if (link_ == Link::Down) return;
  link_ = Link::Down;
  transport_->close();
  if (!linkLossQueued_) {
    linkLossQueued_ = true;
    incoming_.emplace_back(ClosedEvent{cause, std::move(reason)});
  }
}

// ---- connection ----

bool RoomClient::connect(const std::string& url, const std::string& appVersion, const std::string& nickname) {
  if (link_ != Link::Down || connected_ || away_) return false;  // away: leaveRoom() first
  if (!isValidName(appVersion, kMaxAppVersionBytes, false) || !isValidName(nickname, kMaxNicknameBytes, true)) return false;
  url_ = url;
  appVersion_ = appVersion;
  nickname_ = nickname;
  dropRoomState();
  setToken(std::nullopt);
  openLink(false);
  return true;
}

void RoomClient::disconnect() {
  if (link_ == Link::Down && !connected_ && !away_) return;
  if (inRoom_ || away_) leaveRoom();
  flush();
  link_ = Link::Down;
  transport_->close();
  // A loss that was noticed but not yet delivered is replaced by this disconnect.
  incoming_.erase(std::remove_if(incoming_.begin(), incoming_.end(),
                                 [](const Incoming& i) { return std::holds_alternative<ClosedEvent>(i); }),
                  incoming_.end());
  applyClosed(ClosedEvent{DisconnectCause::ClientDisconnect, ""});
}

void RoomClient::applyClosed(const ClosedEvent& e) {
  // Anything that arrived before the loss was delivered first; what is still queued now came
  // from a connection that no longer exists.
  if (config_.keepSeat && e.cause != DisconnectCause::ClientDisconnect && (inRoom_ || away_)) {
    // Still seated: the room goes on here and the client works its way back to the seat.
    const std::int64_t now = clock_();
    connected_ = false;
    relink_ = Relink::None;
    pending_ = Pending::None;
    snapshot_.reset();
    pendingLeaves_ = 0;
    lastCause_ = e.cause;
    lastCloseReason_ = e.reason;
    resuming_ = true;
    if (!away_) {
      away_ = true;
      awaySinceMs_ = now;
      awayCause_ = e.cause;
      attempt_ = 0;
    }
    scheduleAttempt(now);
    return;
  }
  connected_ = false;
  relink_ = Relink::None;
  pending_ = Pending::None;
  snapshot_.reset();
  pendingLeaves_ = 0;
  if (inRoom_) inRoom_ = false;  // room state stays for a rejoin
  lastCause_ = e.cause;
  lastCloseReason_ = e.reason;
  emit([&](RoomListener& l) { l.onDisconnected(e.cause); });
}

}  // namespace platform
