/*
 * Ties the room service client to the app's frame loop and spreads what the service reports over
 * the game's components. Frame hooks poll the client at the start of a frame and flush it at the
 * end. Each event goes through forward(), which calls the listeners in the order they were added;
 * a remote call then also goes to the view registered under its object id. A scene load asked for
 * by the service is remembered until a newly loaded scene has started, and only then is the
 * message queue set running again.
 */
#include "room/room_session.h"

#include <algorithm>

#include "room/network_view.h"

namespace room {

RoomSession::RoomSession(engine::App& app, std::unique_ptr<platform::NetTransport> transport, std::string serviceUrl,
                         platform::NetClock clock, platform::RoomClientConfig config)
    : app_(app), client_(std::move(transport), std::move(clock), config), serviceUrl_(std::move(serviceUrl)) {
  client_.addListener(this);
  app_.provide<RoomSession>(this);
  hooks_[0] = app_.addFrameHook(engine::App::Phase::FrameStart, [this] { client_.poll(); });
  hooks_[1] = app_.addFrameHook(engine::App::Phase::SceneStarted, [this] { sceneStarted(); });
  // The wait is read after the flush, so it reflects what was just sent. A negative wait asks for
  // no wake-up; 1500 ms becomes dueIn(1.5).
  hooks_[2] = app_.addFrameHook(engine::App::Phase::FrameEnd, [this] {
    client_.flush();
    // A page resting on the menu or a table still sends its heartbeat and notices a lost link.
    if (const std::int64_t ms = client_.msUntilDue(); ms >= 0) app_.dueIn(static_cast<double>(ms) / 1000.0, true);
    app_.setNetworkNewsCanWait(client_.newsCanWait());
  });
}

RoomSession::~RoomSession() {
  // The hooks capture this object, so they have to be gone before it is.
  for (int id : hooks_) app_.removeFrameHook(id);
  app_.setNetworkNewsCanWait(false);
  // Another session may have been provided to the app since; that one stays in place.
  if (app_.service<RoomSession>() == this) app_.provide<RoomSession>(nullptr);
  client_.removeListener(this);
}

bool RoomSession::connect(const std::string& appVersion, const std::string& nickname) {
  return client_.connect(serviceUrl_, appVersion, nickname);
}

// ---- listeners

void RoomSession::addListener(engine::Component& owner, platform::RoomListener& listener) {
  // A listener is entered once while its owner lives. An entry whose owner is gone does not count,
  // so a new component at the same address can still be added.
  for (const Listener& l : listeners_) {
    if (l.listener == &listener && l.owner) return;
  }
  listeners_.push_back({engine::ObjectRef(&owner.gameObject()), &listener});
}

void RoomSession::unlisten(platform::RoomListener& listener) {
  // Inside a dispatch the entry is only emptied, because forward() is walking the list by index.
  // With A, B and C listed, erasing A during its own call would move B to index 0 while the loop
  // goes on at 1, and B would miss the event. The outermost forward() erases it afterwards.
  for (Listener& l : listeners_) {
    if (l.listener == &listener) l.listener = nullptr;
  }
  if (dispatchDepth_ == 0) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const Listener& l) { return !l.listener; }),
                     listeners_.end());
  }
}

std::size_t RoomSession::listenerCount() const {
  return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                [](const Listener& l) { return l.listener && l.owner; }));
}

template <class F>
void RoomSession::forward(F&& f) {
  // An event can be forwarded from inside another one's listener, so the depth is counted and only
  // the outermost call erases entries.
  ++dispatchDepth_;
  const std::size_t n = listeners_.size();  // who starts listening now hears the next event
  for (std::size_t i = 0; i < n; ++i) {
    // Looked up by index each time: a listener may start listening inside the call.
    if (listeners_[i].listener && listeners_[i].owner) f(*listeners_[i].listener);
  }
  if (--dispatchDepth_ == 0) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return !l.listener || !l.owner; }),
                     listeners_.end());
  }
}

// ---- views

bool RoomSession::registerView(NetworkView& view) {
  const std::int32_t id = view.viewId();
  if (id < 1) {
    app_.log("NetworkView id " + std::to_string(id) + " is not a network id");
    return false;
  }
  // An id still held by a living object is refused, but an entry left by a destroyed one is
  // overwritten.
  auto it = views_.find(id);
  if (it != views_.end() && it->second.owner) {
    app_.log("NetworkView id " + std::to_string(id) + " is already taken on this phone");
    return false;
  }
  views_[id] = ViewEntry{engine::ObjectRef(&view.gameObject()), &view};
  // Ids below 1000 belong to the scene's own objects, such as 11 to 14, and are made known to the
  // client; seat ids such as 1001 are not.
  if (id < 1000) client_.registerSceneObject(id);
  return true;
}

void RoomSession::unregisterView(const NetworkView& view) {
  auto it = views_.find(view.viewId());
  // A view that was refused its id must not take away the entry of the view that holds it.
  if (it == views_.end() || it->second.view != &view) return;
  views_.erase(it);
  if (view.viewId() < 1000) client_.unregisterSceneObject(view.viewId());
}

NetworkView* RoomSession::view(std::int32_t id) const {
  auto it = views_.find(id);
  if (it == views_.end() || !it->second.owner) return nullptr;
  return it->second.view;
}

// ---- scenes

void RoomSession::onLoadScene(const std::string& sceneName) {
  forward([&](platform::RoomListener& l) { l.onLoadScene(sceneName); });
  if (!app_.scenes().find(sceneName)) {
    // Nothing will start, so nothing would ever resume the queue.
    app_.log("Scene '" + sceneName + "' asked for by the room service is not in the scene list");
    awaitingScene_ = false;
    client_.setMessageQueueRunning(true);
    return;
  }
  // The count is noted before the load is asked for, so sceneStarted() can tell the new scene from
  // one already loaded: with 3 noted, a start at 3 leaves the queue alone and a start at 4 resumes
  // it.
  scenesLoadedAtRequest_ = app_.scenesLoaded();
  awaitingScene_ = true;
  app_.loadScene(sceneName);
}

void RoomSession::sceneStarted() {
  if (awaitingScene_ && app_.scenesLoaded() > scenesLoadedAtRequest_) {
    awaitingScene_ = false;
    client_.setMessageQueueRunning(true);
  }
}

// ---- the service's events, to the listening components

void RoomSession::onConnected() {
  forward([&](platform::RoomListener& l) { l.onConnected(); });
}
void RoomSession::onDisconnected(platform::DisconnectCause cause) {
  forward([&](platform::RoomListener& l) { l.onDisconnected(cause); });
}
void RoomSession::onReconnecting(int attempt) {
  forward([&](platform::RoomListener& l) { l.onReconnecting(attempt); });
}
void RoomSession::onRejoinTokenChanged(const std::string& roomName, const std::string& token) {
  forward([&](platform::RoomListener& l) { l.onRejoinTokenChanged(roomName, token); });
}
void RoomSession::onCreatedRoom() {
  forward([&](platform::RoomListener& l) { l.onCreatedRoom(); });
}
void RoomSession::onJoinedRoom() {
  forward([&](platform::RoomListener& l) { l.onJoinedRoom(); });
}
void RoomSession::onCreateRoomFailed(int code, const std::string& message) {
  forward([&](platform::RoomListener& l) { l.onCreateRoomFailed(code, message); });
}
void RoomSession::onJoinRoomFailed(int code, const std::string& message) {
  forward([&](platform::RoomListener& l) { l.onJoinRoomFailed(code, message); });
}
void RoomSession::onLeftRoom() {
  forward([&](platform::RoomListener& l) { l.onLeftRoom(); });
}
void RoomSession::onPlayerEntered(const platform::NetPlayer& player) {
  forward([&](platform::RoomListener& l) { l.onPlayerEntered(player); });
}
void RoomSession::onPlayerLeft(const platform::NetPlayer& player) {
  forward([&](platform::RoomListener& l) { l.onPlayerLeft(player); });
}
void RoomSession::onMasterChanged(const platform::NetPlayer& newMaster) {
  forward([&](platform::RoomListener& l) { l.onMasterChanged(newMaster); });
}
void RoomSession::onPlayerActivity(const platform::NetPlayer& player) {
  forward([&](platform::RoomListener& l) { l.onPlayerActivity(player); });
}
void RoomSession::onPropertiesChanged(const platform::NetPlayer& player, const std::string& key) {
  forward([&](platform::RoomListener& l) { l.onPropertiesChanged(player, key); });
}
void RoomSession::onObjectCreated(const platform::NetworkObject& object) {
  forward([&](platform::RoomListener& l) { l.onObjectCreated(object); });
}
void RoomSession::onObjectDestroyed(const platform::NetworkObject& object) {
  forward([&](platform::RoomListener& l) { l.onObjectDestroyed(object); });
}

void RoomSession::onRpc(std::int32_t objectId, const std::string& method, const platform::NetArgs& args,
                        int senderSeat) {
  forward([&](platform::RoomListener& l) { l.onRpc(objectId, method, args, senderSeat); });
  // Looked up after the listeners have run, so a view they removed is not called.
  NetworkView* target = view(objectId);
  if (!target) return;  // not (or no longer) on this phone: the call changes nothing
  CallSender from;
  from.seat = senderSeat;
  from.isLocal = senderSeat == client_.localSeat();
  // Seat 0 is not taken for the master, even while the client's master seat is 0 too.
  from.isMaster = senderSeat != 0 && senderSeat == client_.masterSeat();
  target->receive(method, args, from);
}

}  // namespace room
