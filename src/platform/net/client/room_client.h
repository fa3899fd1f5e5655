#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/net/client/disconnect_cause.h"
#include "platform/net/client/net_player.h"
#include "platform/net/client/net_transport.h"
#include "platform/net/client/network_object.h"
#include "platform/net/client/room_info.h"
#include "platform/net/client/room_listener.h"
#include "platform/net/client/room_options.h"
#include "platform/net/client/rpc_target.h"
#include "platform/net/wire/call_names.h"
#include "platform/net/wire/net_clock.h"
#include "platform/net/wire/net_value.h"
#include "platform/net/wire/replay_ring.h"
#include "platform/net/wire/wire_message.h"

namespace platform {

struct RoomClientConfig {
  std::int64_t pingIntervalMs = 1000;     // a heartbeat this often, answered by the service
  // Out of a room, with no request on its way, only the link is at stake: a slower heartbeat
  // keeps it (two of them in timeoutMs) and lets a resting page sleep between them.
  std::int64_t lobbyPingIntervalMs = 5000;
  std::int64_t timeoutMs = 10000;         // nothing heard for this long: ClientTimeout
  std::int64_t connectTimeoutMs = 10000;  // not connected after this long: ClientTimeout
  // A heartbeat unanswered for this long means the link is stalled: what the frames send gathers
  // into one pending message until the answer comes, instead of one message per frame piling up
  // in the system's socket buffers and arriving as a burst the service's rate limit punishes.
  std::int64_t stallMs = 1500;
  // Seated in a room, a lost link (any cause but disconnect()) does not end the room: the client
  // keeps trying to reconnect and take its seat back, at once and then after 0.5 s, 1 s, 2 s,
  // 4 s, 5 s, 5 s ..., telling listeners onReconnecting; they hear onDisconnected only when
  // the seat is gone (the rejoin refused) or after the service's grace (below).
  // Off: the room ends with the link, and reconnectAndRejoin() is the caller's to try.
  bool keepSeat = false;
  // The service's graces: a room closed for a match keeps the seat this long, an open one (the
  // waiting room) this long.
  std::int64_t rejoinForMs = 180000;
  std::int64_t lobbyRejoinForMs = 20000;
  // One attempt to get back (connect, hello, rejoin) not through after this long is given up
  // for the next: a link that came back finds the seat within a backoff step or so.
  std::int64_t attemptTimeoutMs = 6000;
};

// The game's side of the room service: one phone's connection, its room, players, network
// objects, remote calls and scene following. Single-threaded and frame-driven: call poll() at
// the start of a frame (delivers what arrived to the listeners) and flush() at its end (what
// this frame sent leaves as one WebSocket message). While the last message has not left (the
// transport still holds it, or the service has not answered a heartbeat for a while), the next
// frames' records gather into the pending message, so a stalled link ends as a message or two.
//
// What this phone does takes effect here at once: a call to all runs on the local listeners
// inside rpc(), a property is set and reported inside setLocalProperty(), a scene load is
// reported inside loadLevel(). The service relays it to the others and never echoes it back.
class RoomClient : private TransportSink {
 public:
  explicit RoomClient(std::unique_ptr<NetTransport> transport, NetClock clock = steadyNetClock(),
                      RoomClientConfig config = {});
  ~RoomClient() override;
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  void addListener(RoomListener* listener);
  void removeListener(RoomListener* listener);

  // ---- frame ----
  void poll();
  void flush();
  // Milliseconds until this client has something to do by itself (a heartbeat, a timeout, the
  // next try to get back, records the link still holds): a caller that runs no frames while
  // nothing happens polls again by then. -1: nothing is due until something arrives.
  std::int64_t msUntilDue() const;
  // Nothing this client waits for can arrive: connected, out of a room, no request on its way.
  // Only the heartbeat's answer comes then, and it may be read at the next frame that is due
  // anyway (the next heartbeat's) instead of waking a resting page for it.
  bool newsCanWait() const;

  // ---- connection ----
  // Starts connecting; onConnected or onDisconnected follows. False when already connected, on
  // the way back to a seat (isReconnecting), or when the version or nickname is not a valid name.
  bool connect(const std::string& url, const std::string& appVersion, const std::string& nickname);
  // Leaves the room if in one and closes the connection; onDisconnected(ClientDisconnect) inside.
  void disconnect();
  bool isConnected() const { return connected_; }
  // After a lost connection: connects again and takes back the seat, nickname, properties and
  // objects of the last room, if the service still keeps them (its grace period). It goes to the
  // node the room is on, which may not be the one connect() named. What either side said while
  // the link was down is delivered then, in order, once (both sides number their room records).
  // With keepSeat the client does this by itself; a call makes its next attempt come now.
  bool reconnectAndRejoin();
  // Seated, but the link is lost and the client is trying to get back (keepSeat).
  bool isReconnecting() const { return away_; }
  DisconnectCause lastDisconnectCause() const { return lastCause_; }
  const std::string& lastCloseReason() const { return lastCloseReason_; }

  // ---- rooms ----
  // A room may live on another server node: the service then names that node and this client
  // moves there and asks again, up to kMaxHops times per request. The game hears nothing of it
  // but the room entered, or the failure (the other node out of reach fails the request as
  // Unavailable, and the client goes back to where it was).
  static constexpr int kMaxHops = 3;
  bool createRoom(std::string_view name, const RoomOptions& options);
  bool joinRoom(std::string_view name);
  // Takes a seat back from what a page kept across a reload: the room's name and the seat's
  // rejoin token (as rejoinToken() gave it). onJoinedRoom with a room snapshot, or
  // onJoinRoomFailed: RejoinRefused for a stale or forged token, SeatInUse while the seat's
  // connection is alive elsewhere.
  bool rejoinRoom(std::string_view name, std::string_view token);
  // The current seat's rejoin token as 32 hex digits; "" when there is no seat to take back.
  std::string rejoinToken() const;
  // Leaves the room (or gives up a join in flight); onObjectDestroyed for each object and
  // onLeftRoom inside the call.
  bool leaveRoom();
  bool inRoom() const { return inRoom_; }
  // The current room, or the last one while a lost connection may still rejoin it.
  const RoomInfo* room() const;
  // Master only: closes/opens and hides/shows the room.
  bool setRoomFlags(bool isOpen, bool isVisible);

  // ---- players ----
  bool setNickname(std::string_view nickname);
  const std::string& nickname() const { return nickname_; }
  int localSeat() const { return localSeat_; }
  const NetPlayer* localPlayer() const { return player(localSeat_); }
  const NetPlayer* player(int seat) const;
  std::vector<const NetPlayer*> players() const;
  int playerCount() const;
  int masterSeat() const { return masterSeat_; }
  bool isMasterClient() const { return localSeat_ != 0 && localSeat_ == masterSeat_; }
  // Master only: hands the role to another player of the room.
  bool setMasterClient(int seat);
  bool setLocalProperty(std::string_view key, NetValue value);

  // ---- network objects ----
  // Creates an object on every phone of the room; returns its id (1000 * seat + n), 0 if not
  // in a room or out of ids.
  std::int32_t instantiate(std::string_view templateName, float x, float y, float rotation);
  // Objects fixed in a scene (ids 1 to 999) exist only once the scene names them here; calls to
  // an object this phone does not know are dropped.
  bool registerSceneObject(std::int32_t id);
  void unregisterSceneObject(std::int32_t id);
  void clearSceneObjects();
  const NetworkObject* findObject(std::int32_t id) const;
  bool isMine(std::int32_t id) const;
  // The nickname of the player who controls the object ("" when nobody does).
  std::string ownerNickname(std::int32_t id) const;
  std::vector<std::int32_t> objectsOf(int seat) const;

  // ---- remote calls ----
  bool rpc(std::int32_t objectId, std::string_view method, NetArgs args, RpcTarget target);

  // ---- scenes ----
  // Reports the scene to the local listeners (onLoadScene) and holds incoming messages; with
  // scene following on, the room master's load also goes to every phone of the room. The game
  // calls setMessageQueueRunning(true) once the new scene has started.
  bool loadLevel(std::string_view sceneName);
  void setAutomaticallySyncScene(bool on) { autoSync_ = on; }
  // Master only: the room goes back to waiting for another match. Every phone drops the last
  // match's objects (onObjectDestroyed) and numbers its next ones from the first again; a phone
  // that joins meanwhile follows no scene.
  bool returnRoomToWaiting();
  bool automaticallySyncScene() const { return autoSync_; }
  // While false, poll() keeps what arrives queued, in order.
  void setMessageQueueRunning(bool running) { queueRunning_ = running; }
  bool isMessageQueueRunning() const { return queueRunning_; }

 private:
  struct ClosedEvent {
    DisconnectCause cause;
    std::string reason;
  };
  using Incoming = std::variant<wire::ServerRecord, ClosedEvent>;
  enum class Link { Down, Opening, Open };
  // Why the current link was opened while the game thinks the phone connected: to follow a room
  // to another node, or to go back after that node could not be reached.
  enum class Relink { None, Follow, Return };
  enum class Pending { None, Create, Join, Rejoin };
  struct Snapshot {
    wire::RoomEntered entered;
    std::array<std::optional<NetPlayer>, wire::kMaxSeats + 1> players;
    std::map<std::int32_t, NetworkObject> objects;
  };

  void transportOpened() override;
  void transportMessage(const std::uint8_t* data, std::size_t size) override;
  void transportClosed(const TransportClose& close) override;

  void linkLost(DisconnectCause cause, std::string reason);
  void startRequest(Pending op, wire::ClientRecord request, std::string roomName);
  bool isPendingRequest(const wire::RoomElsewhere& m) const;
  void followFailed();
  void openLink(bool rejoin);
  void send(const wire::ClientRecord& record);
  // Adds one encoded record to the pending message, starting another when it is full.
  void appendRecord(const std::uint8_t* data, std::size_t size);
  // Sends again this phone's room records after the service's count; false when some of them
  // are no longer kept.
  bool resendAfter(std::uint32_t serviceHas);
  wire::RejoinRoom rejoinRequest() const;
  void finishResume(wire::RoomEntered& m);
  void setToken(const std::optional<wire::RejoinToken>& token);
  // Seated with keepSeat: the next try to get back, when it falls due.
  void tickAway(std::int64_t now);
  void scheduleAttempt(std::int64_t now);
  // The seat is gone for good while away: the room ends and so does the link.
  void giveUpSeat();
  // The transport still holds unsent bytes, or the service owes an answer for too long.
  bool linkHeld(std::int64_t now) const;
  // Out of a room, nothing asked, neither away nor moving to another node: only the link is at
  // stake (the slower heartbeat).
  bool quietLink() const;
  std::int64_t pingInterval() const;
  void process(Incoming& incoming);
  void apply(wire::ServerRecord& record);
  void apply(wire::Welcome&);
  void apply(wire::RoomEntered& m);
  void apply(wire::PlayerPresent& m);
  void apply(wire::ObjectPresent& m);
  void apply(wire::RoomReady&);
  void apply(wire::JoinFailed& m);
  void apply(wire::PlayerEntered& m);
  void apply(wire::PlayerLeft& m);
  void apply(wire::PlayerActivity& m);
  void apply(wire::MasterChanged& m);
  void apply(wire::PropertyChanged& m);
  void apply(wire::NicknameChanged& m);
  void apply(wire::ObjectCreated& m);
  void apply(wire::RpcCall& m);
  void apply(wire::SceneChanged& m);
  void apply(wire::RoomFlags& m);
  void apply(wire::Pong&) {}
  void apply(wire::ReceivedFromYou& m);
  void apply(wire::LeftRoom&);
  void apply(wire::RoomElsewhere&);
  void applyClosed(const ClosedEvent& e);
  void finishSnapshot();
  void setMaster(int seat);
  void dropRoomState();
  void dropRoomObjects();
  // Takes the players' objects out (the scene's stay) and numbers the next one from the first.
  std::vector<NetworkObject> takeRoomObjects();
  void deliverRpc(std::int32_t objectId, const std::string& method, const NetArgs& args, int senderSeat);
  bool roomRecordsDropped() const { return pendingLeaves_ > 0 || !inRoom_; }
  template <class F> void emit(F&& f);

  std::unique_ptr<NetTransport> transport_;
  NetClock clock_;
  RoomClientConfig config_;
  std::vector<RoomListener*> listeners_;
  int dispatchDepth_ = 0;

  // connection
  Link link_ = Link::Down;
  bool linkLossQueued_ = false;
  bool connected_ = false;
  bool rejoinOnOpen_ = false;
  Relink relink_ = Relink::None;
  std::string url_, appVersion_, nickname_;
  std::int64_t openedAtMs_ = 0, lastReceiveMs_ = 0;
  std::int64_t lastPingMs_ = 0;  // when the last heartbeat went out
  std::int64_t pingSentMs_ = 0;  // when the heartbeat that is not answered yet went out; 0: none
  DisconnectCause lastCause_ = DisconnectCause::None;
  std::string lastCloseReason_;
  std::deque<Incoming> incoming_;
  std::vector<wire::ServerRecord> decoded_;
  std::vector<std::uint8_t> outgoing_;
  std::vector<std::uint8_t> scratch_;
  // The call names numbered on the current link, each way; both start empty with each link.
  wire::CallNames namesOut_, namesIn_;
  std::size_t outgoingRecords_ = 0;
  bool queueRunning_ = true;

  // room
  bool inRoom_ = false;
  bool hasRoomState_ = false;  // room_, players_ and objects_ describe a room (current or lost)
  Pending pending_ = Pending::None;
  // The pending create, join or rejoin as sent, to ask again on another node.
  wire::ClientRecord request_;
  std::string requestRoomName_;
  std::string requestUrl_;  // where the request was first sent
  int hops_ = 0;
  int pendingLeaves_ = 0;
  std::optional<Snapshot> snapshot_;
  RoomInfo room_;
  std::array<std::optional<NetPlayer>, wire::kMaxSeats + 1> players_;
  std::map<std::int32_t, NetworkObject> objects_;  // scene objects (owner 0) and room objects
  int localSeat_ = 0;
  int masterSeat_ = 0;
  int nextObjectIndex_ = 0;
  std::optional<wire::RejoinToken> token_;
  std::string rejoinRoomName_;
  // Room records since this phone entered the room: those it received (the snapshot is the
  // first), and those it sent, kept so that a rejoin can send again what the service missed.
  std::uint32_t roomIn_ = 0;
  ReplayRing sent_{ReplayBounds{wire::kMaxResendRecords, wire::kMaxResendBytes}};
  // A rejoin is on its way: room records wait in sent_ until the service says what it has.
  bool resuming_ = false;
  // keepSeat: seated, the link lost, trying to get back.
  bool away_ = false;
  int attempt_ = 0;
  std::int64_t awaySinceMs_ = 0, nextAttemptMs_ = 0, attemptStartedMs_ = 0;
  DisconnectCause awayCause_ = DisconnectCause::None;

  // scenes
  bool autoSync_ = false;
  std::string lastLoadedScene_;
};

// Listeners may remove themselves (or others) while told: those slots are emptied and dropped
// once the outermost emit ends.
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

}  // namespace platform
