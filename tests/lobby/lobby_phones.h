#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lobby/lobby_settings.h"
#include "lobby/menu_controller.h"
#include "platform/device/fake_device.h"
#include "platform/engine/app.h"
#include "platform/engine/recording_audio_sink.h"
#include "platform/http/fake_http_client.h"
#include "platform/net/loopback/loopback_server.h"
#include "platform/net/loopback/loopback_transport.h"
#include "platform/notify/notification_record.h"
#include "platform/prefs/memory_prefs.h"
#include "platform/share/fake_share.h"
#include "profile/profile.h"
#include "platform/prefs/tab_store.h"
#include "room/room_session.h"
#include "room/seat_keeper.h"
#include "services/ads/house_ads.h"

namespace lobbytest {

inline constexpr float kStep = 1.0f / 30;
inline constexpr const char* kStorePage = "https://pilorin.example/play/?room={room}";

// One phone with the whole front end on its App (the real main menu and its lobby), an
// in-memory profile past the first-run steps, fakes for the device, HTTP and share sheet, and
// a RoomSession over the given transport; the room table "OnlineBaby" is where a start leads.
class LobbyPhone {
 public:
  LobbyPhone(std::string nickname, std::unique_ptr<platform::NetTransport> transport, std::string url,
             platform::NetClock clock, std::uint32_t seed, const platform::MemoryTabStore* keptTab = nullptr);
  ~LobbyPhone();

  std::string nickname;
  platform::MemoryPrefs prefs;
  platform::FakeDevice device;
  platform::FakeHttpClient http;
  platform::NotificationRecord notes{[this] { return device.now(); }};
  platform::FakeShare share;
  lobby::LobbySettings settings;
  std::vector<std::string> logs;
  engine::RecordingAudioSink audio;  // before the App: its sources outlive none of it
  engine::App app;
  std::unique_ptr<services::HouseAds> ads;   // after the App: it goes first
  std::unique_ptr<room::RoomSession> session;
  platform::MemoryTabStore tab;              // what the browser tab keeps across a reload
  std::unique_ptr<room::SeatKeeper> keeper;  // after the session: it goes first
  profile::Profile profile{prefs};

  platform::RoomClient& client() { return session->client(); }
  lobby::MenuController& lobby();
  const std::string& scene() const { return app.activeScene().name; }

  engine::GameObject* obj(std::string_view path) const;
  bool shown(std::string_view path) const;
  std::string text(std::string_view path) const;
  // A player's press, delivered in the phone's next frame: false when the control is not
  // shown or takes no presses.
  bool press(std::string_view path);
  void type(std::string_view path, std::string text);
  bool has(const std::string& logLine) const;
};

// Phones on one room service, stepped together frame by frame.
class LobbyPhones {
 public:
  virtual ~LobbyPhones() = default;
  // A phone in the main menu, connected. `tab`: what its browser tab kept (a reload, or a
  // second tab opened with the same storage).
  LobbyPhone& add(const std::string& nickname, const platform::MemoryTabStore* tab = nullptr);
  // The phone's page is loaded again: it goes as a closed page goes, and a new page with its
  // profile and its tab's store opens the menu. The returned phone replaces it.
  LobbyPhone& reload(LobbyPhone& p);
  void frames(int count = 1);
  // Frames until `done()` holds (at most `maxFrames`); whether it held.
  bool until(const std::function<bool()>& done, int maxFrames = 300);
  void seconds(double s) { frames(static_cast<int>(s / kStep + 0.5)); }

  // The menu's ways into a room, pressed as a player would.
  void openFriends(LobbyPhone& p);  // main screen → play → play with friends
  std::string createRoom(LobbyPhone& p);  // the room's number
  void joinRoom(LobbyPhone& p, const std::string& number);

  std::vector<std::unique_ptr<LobbyPhone>> phones;

 protected:
  virtual std::unique_ptr<platform::NetTransport> transport() = 0;
  virtual std::string url() const = 0;
  virtual platform::NetClock clock() = 0;
  virtual void tick() {}
  virtual void removed(std::size_t) {}  // phone number i is gone
};

// Over the in-process service, with a clock that moves with the frames.
class LoopbackPhones : public LobbyPhones {
 public:
  LoopbackPhones() : server_({}, [this] { return now_; }) {}
  void lose(LobbyPhone& p);  // the phone's link breaks
  platform::LoopbackTransport* link(const LobbyPhone& p) const;

 protected:
  std::unique_ptr<platform::NetTransport> transport() override;
  std::string url() const override { return "loopback"; }
  platform::NetClock clock() override {
    return [this] { return now_; };
  }
  void tick() override;
  void removed(std::size_t i) override { links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i)); }

 private:
  std::int64_t now_ = 1000;
  platform::LoopbackServer server_;
  std::vector<platform::LoopbackTransport*> links_;
};

}  // namespace lobbytest
