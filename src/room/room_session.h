#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/app.h"
#include "platform/net/wire/net_clock.h"
#include "platform/net/client/net_transport.h"
#include "platform/net/client/room_client.h"
#include "platform/net/client/room_listener.h"

namespace room {

class NetworkView;

// The room service inside one App (one phone). It owns the App's one RoomClient, so the
// connection outlives scene changes, and meets the frame in three places:
//   - FrameStart: client().poll() delivers what arrived (events, calls) before any step runs;
//   - SceneStarted: after a scene load asked for by the service, the client's message queue
//     resumes once the new scene's start steps have run, so nothing reaches a scene that is
//     not yet there;
//   - FrameEnd: client().flush() sends what this frame said as one message.
// A scene load through the service (RoomClient::loadLevel, or the room master's load that scene
// following brings here) loads that scene in the App.
//
// Make it after the App and let it go before the App:
//   engine::App app;
//   room::RoomSession session(app, platform::makeDefaultTransport(), "ws://host/rooms");
// Components find it with `room::RoomSession::of(app())` (null when the App has none).
//
// Components hear the service's events by implementing platform::RoomListener and calling
// `listen(*this)`; the listener is dropped when its object is destroyed (its scene goes), so
// nothing is called on a component that no longer exists. Remote calls reach components
// through NetworkView (network_view.h), never through listen().
class RoomSession : private platform::RoomListener {
 public:
  RoomSession(engine::App& app, std::unique_ptr<platform::NetTransport> transport, std::string serviceUrl,
              platform::NetClock clock = platform::steadyNetClock(), platform::RoomClientConfig config = gameConfig());
  // The game's client: a phone seated in a room keeps trying to get its seat back when the
  // link drops (an app switch, a lift, a reload), for as long as the service keeps the seat.
  static platform::RoomClientConfig gameConfig() {
    platform::RoomClientConfig c;
    c.keepSeat = true;
    return c;
  }
  ~RoomSession() override;
  RoomSession(const RoomSession&) = delete;
  RoomSession& operator=(const RoomSession&) = delete;

  static RoomSession* of(const engine::App& app) { return app.service<RoomSession>(); }

  platform::RoomClient& client() { return client_; }
  const platform::RoomClient& client() const { return client_; }
  engine::App& app() const { return app_; }

  // Connects to the service address this session was made with.
  bool connect(const std::string& appVersion, const std::string& nickname);
  const std::string& serviceUrl() const { return serviceUrl_; }

  // `component` (a Component that is also a RoomListener) hears every room event from now on,
  // until it calls unlisten() or its object is destroyed. Listeners hear events in the order
  // they started listening; one that starts listening during an event hears the next one.
  template <class C>
  void listen(C& component) {
    static_assert(std::is_base_of_v<engine::Component, C> && std::is_base_of_v<platform::RoomListener, C>,
                  "a listener is a component that is a RoomListener");
    addListener(static_cast<engine::Component&>(component), static_cast<platform::RoomListener&>(component));
  }
  void unlisten(platform::RoomListener& listener);
  std::size_t listenerCount() const;

  // ---- for NetworkView ----
  // Takes the view's id for it; false (and a log line) when another live view holds the id or
  // the id is not a network id.
  bool registerView(NetworkView& view);
  void unregisterView(const NetworkView& view);
  // The live view with that id on this phone, or null.
  NetworkView* view(std::int32_t id) const;

 private:
  struct Listener {
    engine::ObjectRef owner;  // the listening component's object: null once it is destroyed
    platform::RoomListener* listener;
  };
  struct ViewEntry {
    engine::ObjectRef owner;
    NetworkView* view;
  };

  void addListener(engine::Component& owner, platform::RoomListener& listener);
  template <class F>
  void forward(F&& f);
  void sceneStarted();

  void onConnected() override;
  void onDisconnected(platform::DisconnectCause cause) override;
  void onReconnecting(int attempt) override;
  void onRejoinTokenChanged(const std::string& roomName, const std::string& token) override;
  void onCreatedRoom() override;
  void onJoinedRoom() override;
  void onCreateRoomFailed(int code, const std::string& message) override;
  void onJoinRoomFailed(int code, const std::string& message) override;
  void onLeftRoom() override;
  void onPlayerEntered(const platform::NetPlayer& player) override;
  void onPlayerLeft(const platform::NetPlayer& player) override;
  void onMasterChanged(const platform::NetPlayer& newMaster) override;
  void onPlayerActivity(const platform::NetPlayer& player) override;
  void onPropertiesChanged(const platform::NetPlayer& player, const std::string& key) override;
  void onObjectCreated(const platform::NetworkObject& object) override;
  void onObjectDestroyed(const platform::NetworkObject& object) override;
  void onRpc(std::int32_t objectId, const std::string& method, const platform::NetArgs& args,
             int senderSeat) override;
  void onLoadScene(const std::string& sceneName) override;

  engine::App& app_;
  platform::RoomClient client_;
  std::string serviceUrl_;
  std::vector<Listener> listeners_;
  int dispatchDepth_ = 0;
  std::unordered_map<std::int32_t, ViewEntry> views_;
  // How many scenes the App had loaded when the service asked for one; the queue resumes once
  // a scene loaded after that has started.
  std::uint64_t scenesLoadedAtRequest_ = 0;
  bool awaitingScene_ = false;
  int hooks_[3] = {0, 0, 0};
};

}  // namespace room
