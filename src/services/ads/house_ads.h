#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/ads_service.h"
#include "platform/engine/app.h"

namespace services {

// The advertising service of this game: house ads for our own features, drawn with engine
// objects. A full-screen ad ("GameOver") is an overlay the player closes; a rewarded video
// ("rewardedVideo") counts down and completes, or is skipped; the banner ("Banner") is a strip
// at the bottom of the scene that shows it. Loads fail while the device reports no network.
// Callbacks are sent at the start of a frame, never inside the call that asked for them.
// Lives no longer than its App.
class HouseAds final : public platform::AdsService {
 public:
  static constexpr float RewardedSeconds = 5.0f;

  explicit HouseAds(engine::App& app);
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  void initialize(std::string_view gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  void load(std::string_view placement, platform::AdsLoadListener* listener) override;
  void show(std::string_view placement, platform::AdsShowListener* listener) override;
  void loadBanner(std::string_view placement, std::function<void()> onLoaded,
                  std::function<void(std::string_view)> onError) override;
  void showBanner(std::string_view placement) override;
  void hideBanner() override;
  void forget(const platform::AdsLoadListener* listener) override;
  void forget(const platform::AdsShowListener* listener) override;

  // What is on screen, for tests and the page.
  bool showing() const { return static_cast<bool>(overlay_); }
  const std::string& showingPlacement() const { return showing_.placement; }
  engine::GameObject* overlay() const { return overlay_.get(); }
  engine::GameObject* banner() const { return banner_.get(); }
  bool isLoaded(std::string_view placement) const;
  int initializeCount() const { return initializeCount_; }

  // The overlay's controls: skip a rewarded video, close a full-screen ad.
  void skip();
  void close();

 private:
  // What the service does (always), then what it tells its listener (dropped by forget()).
  struct Event {
    const void* listener = nullptr;
    std::function<void()> effect;
    std::function<void()> notify;
  };
  struct Showing {
    std::string placement;
    platform::AdsShowListener* listener = nullptr;
    bool rewarded = false;
    float remaining = 0;
  };

  void queue(const void* listener, std::function<void()> notify, std::function<void()> effect = {});
  void frameStart();
  void finishShow(platform::AdsCompletionState state);
  void buildOverlay(bool rewarded);
  void updateCountdown();
  bool online() const;

  engine::App& app_;
  int hook_ = 0;
  std::shared_ptr<HouseAds*> self_;
  bool initialized_ = false;
  int initializeCount_ = 0;
  std::set<std::string, std::less<>> loaded_;
  std::vector<Event> events_;
  std::vector<Event> delivering_;
  Showing showing_;
  engine::ObjectRef overlay_;
  engine::ObjectRef countdown_;
  engine::ObjectRef banner_;
  bool bannerLoaded_ = false;
  int promo_ = 0;
};

}  // namespace services
