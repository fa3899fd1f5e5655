#include "platform/net/client/room_client.h"

#include <algorithm>
#include <cmath>

#include "platform/net/wire/join_failure.h"
#include "platform/net/wire/wire_codec.h"
#include "platform/net/wire/wire_text.h"
#include "platform/net/client/ws_url.h"

namespace platform {

using namespace wire;

namespace {

bool validValue(const NetValue& v, std::size_t maxString) {
  const auto* s = std::get_if<std::string>(&v);
  return !s || isValidText(*s, maxString);
}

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

template <class F>
void RoomClient::emit(F&& f) {
  ++dispatchDepth_;
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    if (RoomListener* l = listeners_[i]) f(*l);
  }
  if (--dispatchDepth_ == 0) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
  }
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
  if (pingSentMs_ == 0 && now - lastPingMs_ >= config_.pingIntervalMs) {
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

void RoomClient::send(const ClientRecord& record) {
  const bool roomRecord = inRoom_ && isRoomRecord(record);
  if (!roomRecord && link_ != Link::Open) return;
  scratch_.clear();
  WireCodec::encode(record, scratch_);
  if (roomRecord) {
    // Kept until a rejoin could need it again; while a rejoin is on its way, it waits here.
    sent_.push(scratch_.data(), scratch_.size());
    sent_.trim(sent_.last());
    if (resuming_) return;
  }
  if (link_ != Link::Open) return;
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

// ---- transport ----

void RoomClient::openLink(bool rejoin) {
  link_ = Link::Opening;
  linkLossQueued_ = false;
  rejoinOnOpen_ = rejoin;
  pendingLeaves_ = 0;  // leaves sent on an earlier link are never confirmed on this one
  openedAtMs_ = clock_();
  outgoing_.clear();
  outgoingRecords_ = 0;
  transport_->open(url_);
}

void RoomClient::transportOpened() {
  if (link_ != Link::Opening) return;
  link_ = Link::Open;
  lastReceiveMs_ = lastPingMs_ = clock_();
  pingSentMs_ = 0;
  // Hello goes out at once, with the request behind it in the same message: a rejoin, or on a
  // link to another node the request that brought the phone there.
  send(Hello{appVersion_, nickname_});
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
  lastReceiveMs_ = clock_();
  const DecodeError error = WireCodec::decode(data, size, decoded_);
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

bool RoomClient::reconnectAndRejoin() {
  if (away_) {
    nextAttemptMs_ = clock_();
    return true;
  }
  if (link_ != Link::Down || connected_ || url_.empty() || !token_) return false;
  openLink(true);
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

// ---- rooms ----

bool RoomClient::createRoom(std::string_view name, const RoomOptions& options) {
  if (!connected_ || inRoom_ || pending_ != Pending::None) return false;
  if (!isValidName(name, kMaxRoomNameBytes, false) || options.maxPlayers < 1 || options.maxPlayers > kMaxSeats) {
    const int code = static_cast<int>(JoinFailure::InvalidRequest);
    emit([&](RoomListener& l) { l.onCreateRoomFailed(code, joinFailureMessage(code)); });
    return false;
  }
  dropRoomState();
  setToken(std::nullopt);
  startRequest(Pending::Create,
               CreateRoom{std::string(name), static_cast<std::uint8_t>(options.maxPlayers), options.isOpen, options.isVisible},
               std::string(name));
  return true;
}

bool RoomClient::joinRoom(std::string_view name) {
  if (!connected_ || inRoom_ || pending_ != Pending::None) return false;
  if (!isValidName(name, kMaxRoomNameBytes, false)) {
    const int code = static_cast<int>(JoinFailure::InvalidRequest);
    emit([&](RoomListener& l) { l.onJoinRoomFailed(code, joinFailureMessage(code)); });
    return false;
  }
  dropRoomState();
  setToken(std::nullopt);
  startRequest(Pending::Join, JoinRoom{std::string(name)}, std::string(name));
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

void RoomClient::startRequest(Pending op, ClientRecord request, std::string roomName) {
  pending_ = op;
  request_ = std::move(request);
  requestRoomName_ = std::move(roomName);
  requestUrl_ = url_;
  hops_ = 0;
  if (op == Pending::Rejoin) resuming_ = true;
  send(request_);  // while a link is still opening, it goes out behind that link's Hello
}

bool RoomClient::leaveRoom() {
  if (!inRoom_ && !hasRoomState_ && pending_ == Pending::None && !away_) return false;
  if (away_) {
    // Leaving while on the way back: the attempts end, and a link that is not through yet too.
    away_ = false;
    if (link_ != Link::Open || !connected_) {
      link_ = Link::Down;
      transport_->close();
      connected_ = false;
      relink_ = Relink::None;
      incoming_.clear();
    }
  }
  resuming_ = false;
  if (connected_ && link_ == Link::Open && (inRoom_ || pending_ != Pending::None)) {
    send(LeaveRoom{});
    ++pendingLeaves_;  // whatever the service sends for that room until it confirms is stale
  }
  pending_ = Pending::None;
  snapshot_.reset();
  inRoom_ = false;
  setToken(std::nullopt);
  dropRoomState();
  emit([](RoomListener& l) { l.onLeftRoom(); });
  return true;
}

void RoomClient::dropRoomState() {
  if (!hasRoomState_) return;
  hasRoomState_ = false;
  const std::vector<NetworkObject> gone = takeRoomObjects();
  for (auto& p : players_) p.reset();
  room_ = RoomInfo{};
  localSeat_ = masterSeat_ = 0;
  for (const auto& o : gone) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
}

const RoomInfo* RoomClient::room() const { return hasRoomState_ ? &room_ : nullptr; }

bool RoomClient::setRoomFlags(bool isOpen, bool isVisible) {
  if (!inRoom_ || !isMasterClient()) return false;
  send(SetRoomFlags{isOpen, isVisible});
  return true;
}

// ---- players ----

bool RoomClient::setNickname(std::string_view nickname) {
  if (!isValidName(nickname, kMaxNicknameBytes, true)) return false;
  nickname_ = std::string(nickname);
  if (link_ == Link::Open) send(SetNickname{nickname_});
  if (inRoom_ && players_[localSeat_]) players_[localSeat_]->nickname = nickname_;
  return true;
}

const NetPlayer* RoomClient::player(int seat) const {
  if (seat < 1 || seat > kMaxSeats || !players_[seat]) return nullptr;
  return &*players_[seat];
}

std::vector<const NetPlayer*> RoomClient::players() const {
  std::vector<const NetPlayer*> out;
  for (const auto& p : players_) {
    if (p) out.push_back(&*p);
  }
  return out;
}

int RoomClient::playerCount() const {
  int n = 0;
  for (const auto& p : players_) n += p ? 1 : 0;
  return n;
}

bool RoomClient::setMasterClient(int seat) {
  if (!inRoom_ || !isMasterClient() || seat == localSeat_ || !player(seat) || player(seat)->isInactive) return false;
  send(SetMaster{static_cast<std::uint8_t>(seat)});
  return true;
}

bool RoomClient::setLocalProperty(std::string_view key, NetValue value) {
  if (!inRoom_ || !players_[localSeat_]) return false;
  if (!isValidName(key, kMaxPropertyKeyBytes, false) || !validValue(value, kMaxPropertyStringBytes)) return false;
  NetPlayer& self = *players_[localSeat_];
  auto it = self.properties.find(key);
  if (it == self.properties.end() && self.properties.size() >= kMaxPropertiesPerPlayer) return false;
  const std::string k(key);
  send(SetProperty{k, value});
  self.properties[k] = std::move(value);
  const NetPlayer copy = self;
  emit([&](RoomListener& l) { l.onPropertiesChanged(copy, k); });
  return true;
}

// ---- objects ----

std::int32_t RoomClient::instantiate(std::string_view templateName, float x, float y, float rotation) {
  if (!inRoom_ || nextObjectIndex_ >= kMaxObjectsPerPlayer) return 0;
  if (!isValidName(templateName, kMaxTemplateNameBytes, false)) return 0;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(rotation)) return 0;
  const std::int32_t id = kFirstPlayerObjectId * localSeat_ + ++nextObjectIndex_;
  objects_[id] = NetworkObject{id, localSeat_, std::string(templateName), x, y, rotation};
  send(Instantiate{id, std::string(templateName), x, y, rotation});
  return id;
}

bool RoomClient::registerSceneObject(std::int32_t id) {
  if (id < 1 || id >= kFirstPlayerObjectId) return false;
  objects_[id] = NetworkObject{id, 0, "", 0, 0, 0};
  return true;
}

void RoomClient::unregisterSceneObject(std::int32_t id) {
  if (id >= 1 && id < kFirstPlayerObjectId) objects_.erase(id);
}

void RoomClient::clearSceneObjects() {
  objects_.erase(objects_.begin(), objects_.lower_bound(kFirstPlayerObjectId));
}

const NetworkObject* RoomClient::findObject(std::int32_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

bool RoomClient::isMine(std::int32_t id) const {
  const NetworkObject* o = findObject(id);
  if (!o) return false;
  return o->ownerSeat == 0 ? isMasterClient() : o->ownerSeat == localSeat_;
}

std::string RoomClient::ownerNickname(std::int32_t id) const {
  const NetworkObject* o = findObject(id);
  if (!o) return "";
  const NetPlayer* p = player(o->ownerSeat == 0 ? masterSeat_ : o->ownerSeat);
  return p ? p->nickname : "";
}

std::vector<std::int32_t> RoomClient::objectsOf(int seat) const {
  std::vector<std::int32_t> out;
  for (const auto& [id, o] : objects_) {
    if (o.ownerSeat == seat) out.push_back(id);
  }
  return out;
}

// ---- calls ----

bool RoomClient::rpc(std::int32_t objectId, std::string_view method, NetArgs args, RpcTarget target) {
  if (!inRoom_ || objectId < 1) return false;
  if (!isValidName(method, kMaxMethodNameBytes, false) || args.size() > kMaxRpcArgs) return false;
  for (const auto& a : args) {
    if (!validValue(a, kMaxStringArgBytes)) return false;
  }
  if (target.seat() < 0 || target.seat() > kMaxSeats) return false;
  const std::string name(method);
  if (target.isAll()) {
    // On the wire first, so that calls made from inside the local handler follow this one.
    send(Rpc{objectId, 0, name, args});
    deliverRpc(objectId, name, args, localSeat_);
    return true;
  }
  if (target.seat() == localSeat_) {
    deliverRpc(objectId, name, args, localSeat_);
    return true;
  }
  if (!player(target.seat())) return false;
  send(Rpc{objectId, static_cast<std::uint8_t>(target.seat()), name, std::move(args)});
  return true;
}

void RoomClient::deliverRpc(std::int32_t objectId, const std::string& method, const NetArgs& args, int senderSeat) {
  if (!objects_.count(objectId)) return;  // no such object on this phone: the call changes nothing
  emit([&](RoomListener& l) { l.onRpc(objectId, method, args, senderSeat); });
}

// ---- scenes ----

bool RoomClient::loadLevel(std::string_view sceneName) {
  if (!isValidName(sceneName, kMaxSceneNameBytes, false)) return false;
  const std::string name(sceneName);
  if (inRoom_ && isMasterClient() && autoSync_) {
    send(LoadLevel{name});
    room_.sceneName = name;
  }
  lastLoadedScene_ = name;
  queueRunning_ = false;
  emit([&](RoomListener& l) { l.onLoadScene(name); });
  return true;
}

bool RoomClient::returnRoomToWaiting() {
  if (!inRoom_ || !isMasterClient()) return false;
  send(LoadLevel{std::string()});
  room_.sceneName.clear();
  dropRoomObjects();
  return true;
}

void RoomClient::dropRoomObjects() {
  for (const auto& o : takeRoomObjects()) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
}

std::vector<NetworkObject> RoomClient::takeRoomObjects() {
  std::vector<NetworkObject> gone;
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second.ownerSeat == 0) {
      ++it;  // the scene's own objects stay
      continue;
    }
    gone.push_back(std::move(it->second));
    it = objects_.erase(it);
  }
  nextObjectIndex_ = 0;
  return gone;
}

// ---- incoming ----

void RoomClient::process(Incoming& incoming) {
  if (auto* closed = std::get_if<ClosedEvent>(&incoming)) {
    if (relink_ == Relink::Follow) return followFailed();
    return applyClosed(*closed);
  }
  apply(std::get<ServerRecord>(incoming));
}

void RoomClient::apply(ServerRecord& record) {
  // Counted as the service numbers them: every room record to this seat since it entered.
  if (isRoomRecord(record) && !roomRecordsDropped()) ++roomIn_;
  std::visit([&](auto& m) { apply(m); }, record);
}

void RoomClient::apply(Welcome&) {
  relink_ = Relink::None;  // on a link to another node, the game already heard onConnected
  if (connected_) return;
  connected_ = true;
  emit([](RoomListener& l) { l.onConnected(); });
}

void RoomClient::apply(RoomEntered& m) {
  if (pendingLeaves_ > 0 || pending_ == Pending::None) return;
  if (m.resumed) {
    if (pending_ == Pending::Rejoin && hasRoomState_ && m.yourSeat == localSeat_) return finishResume(m);
    return linkLost(DisconnectCause::NetworkFailure, "the service resumed a seat this phone does not hold");
  }
  snapshot_.emplace();
  snapshot_->entered = std::move(m);
}

void RoomClient::apply(PlayerPresent& m) {
  if (pendingLeaves_ > 0 || !snapshot_) return;
  NetPlayer p;
  p.seat = m.seat;
  p.nickname = std::move(m.nickname);
  p.isInactive = !m.active;
  for (auto& [k, v] : m.properties) p.properties[k] = std::move(v);
  snapshot_->players[m.seat] = std::move(p);
}

void RoomClient::apply(ObjectPresent& m) {
  if (pendingLeaves_ > 0 || !snapshot_) return;
  snapshot_->objects[m.objectId] = NetworkObject{m.objectId, m.ownerSeat, std::move(m.templateName), m.x, m.y, m.rotation};
}

void RoomClient::apply(RoomReady&) {
  if (pendingLeaves_ > 0 || !snapshot_) return;
  finishSnapshot();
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

void RoomClient::finishSnapshot() {
  Snapshot snap = std::move(*snapshot_);
  snapshot_.reset();
  const RoomEntered& e = snap.entered;
  const bool rejoined = e.rejoined && hasRoomState_;
  const int oldMaster = masterSeat_;

  // What this phone knew of the room before a rejoin, to report only what changed meanwhile.
  std::array<std::optional<NetPlayer>, kMaxSeats + 1> before;
  std::map<std::int32_t, NetworkObject> beforeObjects;
  if (rejoined) {
    before = std::move(players_);
    for (auto it = objects_.lower_bound(kFirstPlayerObjectId); it != objects_.end();) {
      beforeObjects.insert(std::move(*it));
      it = objects_.erase(it);
    }
  } else {
    dropRoomState();
  }

  room_.name = e.roomName;
  room_.maxPlayers = e.maxPlayers;
  room_.isOpen = e.isOpen;
  room_.isVisible = e.isVisible;
  room_.sceneName = e.sceneName;
  localSeat_ = e.yourSeat;
  nextObjectIndex_ = e.nextObjectIndex;
  rejoinRoomName_ = e.roomName;
  players_ = std::move(snap.players);
  for (auto& p : players_) {
    if (p) p->isLocal = p->seat == localSeat_;
  }
  setMaster(e.masterSeat);
  for (auto& [id, o] : snap.objects) objects_[id] = o;
  hasRoomState_ = true;
  inRoom_ = true;
  pending_ = Pending::None;
  resuming_ = false;
  away_ = false;
  attempt_ = 0;
  roomIn_ = 1;  // the snapshot
  // A rejoin sends again what the service missed of this phone's; a new seat starts counting.
  bool whole = true;
  if (e.rejoined) whole = resendAfter(e.receivedFromYou);
  else sent_.reset(0);
  setToken(e.token);
  if (!whole) {
    awayCause_ = lastCause_;
    return config_.keepSeat ? giveUpSeat() : void(leaveRoom());
  }

  if (e.created) emit([](RoomListener& l) { l.onCreatedRoom(); });
  emit([](RoomListener& l) { l.onJoinedRoom(); });

  if (rejoined) {
    for (const auto& entry : beforeObjects) {
      const NetworkObject& o = entry.second;
      if (!snap.objects.count(entry.first)) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
    }
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
      if (before[seat] && !players_[seat]) emit([&](RoomListener& l) { l.onPlayerLeft(*before[seat]); });
    }
    for (int seat = 1; seat <= kMaxSeats; ++seat) {
      if (!players_[seat]) continue;
      const NetPlayer now = *players_[seat];
      if (!before[seat]) {
        emit([&](RoomListener& l) { l.onPlayerEntered(now); });
        continue;
      }
      for (const auto& property : now.properties) {
        const std::string& key = property.first;
        auto old = before[seat]->properties.find(key);
        if (old == before[seat]->properties.end() || old->second != property.second) {
          emit([&](RoomListener& l) { l.onPropertiesChanged(now, key); });
        }
      }
    }
    if (oldMaster != masterSeat_ && player(masterSeat_)) {
      const NetPlayer master = *player(masterSeat_);
      emit([&](RoomListener& l) { l.onMasterChanged(master); });
    }
  }
  for (const auto& entry : snap.objects) {
    const NetworkObject& o = entry.second;
    if (!rejoined || !beforeObjects.count(entry.first)) emit([&](RoomListener& l) { l.onObjectCreated(o); });
  }

  // Scene following for a phone that enters a room whose master already moved on.
  if (autoSync_ && !room_.sceneName.empty() && room_.sceneName != lastLoadedScene_) {
    lastLoadedScene_ = room_.sceneName;
    queueRunning_ = false;
    const std::string scene = room_.sceneName;
    emit([&](RoomListener& l) { l.onLoadScene(scene); });
  }
}

void RoomClient::apply(JoinFailed& m) {
  if (pendingLeaves_ > 0) return;
  const Pending was = pending_;
  pending_ = Pending::None;
  snapshot_.reset();
  const std::string message = joinFailureMessage(m.code);
  const int code = m.code;
  if (m.op == JoinOp::Create) {
    if (was == Pending::Create) emit([&](RoomListener& l) { l.onCreateRoomFailed(code, message); });
    return;
  }
  if (m.op == JoinOp::Rejoin && away_ && was == Pending::Rejoin) {
    // On the way back to the seat: a seat played elsewhere for the moment, or a service that is
    // busy, is worth another try; anything else means the seat is gone.
    const auto why = static_cast<JoinFailure>(m.code);
    if (why == JoinFailure::SeatInUse || why == JoinFailure::TooManyAttempts || why == JoinFailure::Unavailable) {
      return scheduleAttempt(clock_());
    }
    return giveUpSeat();
  }
  if (m.op == JoinOp::Rejoin) resuming_ = false;
  // A seat in use elsewhere is still the seat: its token stays for another try.
  if (m.op == JoinOp::Rejoin && static_cast<JoinFailure>(m.code) != JoinFailure::SeatInUse) {
    setToken(std::nullopt);
    dropRoomState();
  }
  if (was != Pending::None) emit([&](RoomListener& l) { l.onJoinRoomFailed(code, message); });
}

void RoomClient::apply(RoomElsewhere& m) {
  if (!connected_ || pendingLeaves_ > 0 || !isPendingRequest(m)) return;
  if (hops_ >= kMaxHops || m.url.size() > kMaxNodeUrlBytes || !WsUrl::parse(m.url)) {
    JoinFailed failed{m.op, static_cast<std::uint8_t>(JoinFailure::Unavailable)};
    return apply(failed);
  }
  // Quietly over to the room's node: the game keeps seeing a connected phone with a request in
  // flight. What is still queued came from the node this phone leaves.
  ++hops_;
  url_ = m.url;
  relink_ = Relink::Follow;
  snapshot_.reset();
  incoming_.clear();
  openLink(false);
}

bool RoomClient::isPendingRequest(const RoomElsewhere& m) const {
  switch (pending_) {
    case Pending::Create: if (m.op != JoinOp::Create) return false; break;
    case Pending::Join: if (m.op != JoinOp::Join) return false; break;
    case Pending::Rejoin: if (m.op != JoinOp::Rejoin) return false; break;
    case Pending::None: return false;
  }
  return m.roomName == requestRoomName_;
}

void RoomClient::followFailed() {
  // The room's node could not be reached: the request fails as a refusal would, and the phone
  // goes back to the node it asked first, still connected as far as the game knows.
  relink_ = Relink::None;
  link_ = Link::Down;
  transport_->close();
  url_ = requestUrl_;
  const JoinOp op = pending_ == Pending::Create ? JoinOp::Create : pending_ == Pending::Rejoin ? JoinOp::Rejoin : JoinOp::Join;
  JoinFailed failed{op, static_cast<std::uint8_t>(JoinFailure::Unavailable)};
  apply(failed);
  // A listener may have disconnected or connected again meanwhile.
  if (!connected_ || link_ != Link::Down) return;
  relink_ = Relink::Return;
  openLink(false);
}

void RoomClient::apply(PlayerEntered& m) {
  if (roomRecordsDropped()) return;
  NetPlayer p;
  p.seat = m.seat;
  p.nickname = std::move(m.nickname);
  players_[m.seat] = p;
  emit([&](RoomListener& l) { l.onPlayerEntered(p); });
}

void RoomClient::apply(PlayerLeft& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  const NetPlayer leaver = *players_[m.seat];
  std::vector<NetworkObject> gone;
  for (auto it = objects_.begin(); it != objects_.end();) {
    if (it->second.ownerSeat == m.seat) {
      gone.push_back(std::move(it->second));
      it = objects_.erase(it);
    } else {
      ++it;
    }
  }
  players_[m.seat].reset();
  if (m.newMasterSeat != 0) setMaster(m.newMasterSeat);
  // Objects first: when the game hears of the departure, the player's objects are gone.
  for (const auto& o : gone) emit([&](RoomListener& l) { l.onObjectDestroyed(o); });
  emit([&](RoomListener& l) { l.onPlayerLeft(leaver); });
  if (m.newMasterSeat != 0 && player(m.newMasterSeat)) {
    const NetPlayer master = *player(m.newMasterSeat);
    emit([&](RoomListener& l) { l.onMasterChanged(master); });
  }
}

void RoomClient::apply(PlayerActivity& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  players_[m.seat]->isInactive = !m.active;
  const NetPlayer p = *players_[m.seat];
  emit([&](RoomListener& l) { l.onPlayerActivity(p); });
}

void RoomClient::apply(MasterChanged& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  setMaster(m.seat);
  const NetPlayer master = *players_[m.seat];
  emit([&](RoomListener& l) { l.onMasterChanged(master); });
}

void RoomClient::setMaster(int seat) {
  masterSeat_ = seat;
  for (auto& p : players_) {
    if (p) p->isMaster = p->seat == seat;
  }
}

void RoomClient::apply(PropertyChanged& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  players_[m.seat]->properties[m.key] = std::move(m.value);
  const NetPlayer p = *players_[m.seat];
  emit([&](RoomListener& l) { l.onPropertiesChanged(p, m.key); });
}

void RoomClient::apply(NicknameChanged& m) {
  if (roomRecordsDropped() || !players_[m.seat]) return;
  players_[m.seat]->nickname = std::move(m.nickname);
}

void RoomClient::apply(ObjectCreated& m) {
  if (roomRecordsDropped() || !players_[m.ownerSeat]) return;
  NetworkObject& o = objects_[m.objectId];
  o = NetworkObject{m.objectId, m.ownerSeat, std::move(m.templateName), m.x, m.y, m.rotation};
  const NetworkObject copy = o;
  emit([&](RoomListener& l) { l.onObjectCreated(copy); });
}

void RoomClient::apply(RpcCall& m) {
  if (roomRecordsDropped()) return;
  deliverRpc(m.objectId, m.method, m.args, m.senderSeat);
}

void RoomClient::apply(SceneChanged& m) {
  if (roomRecordsDropped()) return;
  room_.sceneName = m.sceneName;
  if (m.sceneName.empty()) return dropRoomObjects();  // the room waits for its next match
  if (!autoSync_) return;
  lastLoadedScene_ = m.sceneName;
  queueRunning_ = false;  // the rest waits for the new scene
  emit([&](RoomListener& l) { l.onLoadScene(m.sceneName); });
}

void RoomClient::apply(RoomFlags& m) {
  if (roomRecordsDropped()) return;
  room_.isOpen = m.isOpen;
  room_.isVisible = m.isVisible;
}

void RoomClient::apply(ReceivedFromYou& m) {
  if (roomRecordsDropped() || resuming_) return;
  sent_.dropThrough(std::min(m.count, sent_.last()));
}

void RoomClient::apply(LeftRoom&) {
  if (pendingLeaves_ > 0) --pendingLeaves_;
}

}  // namespace platform
