#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device/web_device.h"
#include "platform/http/web_http_client.h"
#include "platform/notify/web_notifications.h"
#include "services/ads/house_ads.h"
#include "platform/engine/app.h"
#include "platform/prefs/local_storage_prefs.h"
#include "platform/web/frame_driver.h"
#include "platform/web/key_input.h"
#include "platform/web/page_options.h"
#include "platform/share/web_share.h"
#include "frontend/front_end_settings.h"
#include "lobby/lobby_settings.h"
#include "platform/prefs/tab_store.h"
#include "room/room_session.h"
#include "room/seat_keeper.h"

namespace webapp {

// Everything one page of the game holds: its options, profile store, device services, the App
// and the frame driver that the page's animation frames run.
class WebGame {
 public:
  static constexpr std::size_t kMaxTypedBytes = 4096;

  explicit WebGame(platform::web::PageOptions options);

  // Sizes the screen and opens the first scene.
  void start(float width, float height, float density);

  engine::App& app() { return app_; }
  platform::web::FrameDriver& driver() { return driver_; }

  // A buffer the page writes typed text into before calling type(); null when too long.
  char* textBuffer(std::size_t bytes);
  void type(std::uint32_t objectId, std::size_t bytes);
  void key(int code, bool down);
  void pointer(float x, float y, bool down);
  // The page went to the background (hidden) or came back.
  void visibility(bool hidden);
  // Seconds of the page's time until the game next has something to do by itself: what the
  // frames say, and while this phone is in a room, its next look at the socket (its heartbeat
  // goes out on time; what arrives wakes the page by itself). Out of a room the page's longest
  // rest is short enough for the connection's heartbeat.
  double secondsUntilDue() const;
  static constexpr double kNetPollSeconds = 0.5;

 private:
  platform::web::PageOptions options_;
  platform::WebDevice device_;
  platform::LocalStoragePrefs prefs_;
  platform::WebHttpClient http_;
  platform::WebNotifications notes_;
  engine::App app_;
  platform::WebShare share_;
  lobby::LobbySettings lobby_;
  frontend::FrontEndSettings frontEnd_;
  std::unique_ptr<services::HouseAds> ads_;  // after the App, so it goes first
  std::unique_ptr<room::RoomSession> rooms_;  // after the App, so it goes first
  std::unique_ptr<platform::TabStore> tab_;
  std::unique_ptr<room::SeatKeeper> seat_;    // after the session, so it goes first
  platform::web::FrameDriver driver_;
  platform::web::KeyInput keys_;
  std::string typed_;
};

// Milliseconds of the browser's clock (for the benchmark).
double nowMs();
// A seed for a page without ?seed: from the browser's random source.
std::uint32_t freshSeed();

}  // namespace webapp
