#pragma once
#include <string>

#include "platform/ads/ads_service.h"
#include "platform/engine/app.h"

namespace services {

// The main menu's advertising: initialises the App's platform::AdsService, loads the
// placements and shows the banner once it has loaded, shows the rewarded video on request and
// pays 100 coins for one watched to the end; also the gift panel and the coin animation.
//
// Reloads after a show or a failure are timed calls on this component. At most one is pending;
// while loads keep failing (no network) each next one waits twice as long, up to a limit, and
// a successful load brings the wait back to its first value.
class OtherObject : public engine::Component,
                    public platform::AdsLoadListener,
                    public platform::AdsShowListener {
 public:
  static constexpr double ReloadDelay = 0.05;
  static constexpr double MaxReloadDelay = 30.0;
  static constexpr int Reward = 100;

  engine::ObjectRef Image;      // the coin picture; "Done" plays its reward animation
  engine::ObjectRef GiftPanel;  // offers the rewarded video
  engine::ObjectRef DO;
  engine::ObjectRef FailedPanel;
  std::string gameId;
  std::string mySurfacingId = "rewardedVideo";
  std::string _adUnitId;
  bool testMode = false;

  OtherObject();

  void start() override;
  void onHidden() override;
  void onDestroy() override;

  void ShowRewardedVideo();
  void LoadAd();
  void LoadBanner();
  void OnBannerLoaded();
  void ShowBannerAd();
  void HideBannerAd();
  void NewFunction();
  void OnAdPanel();
  void BackAdPanel();

  void onAdLoaded(std::string_view placement) override;
  void onAdFailedToLoad(std::string_view placement, platform::AdsLoadError error, std::string_view message) override;
  void onShowFailure(std::string_view placement, platform::AdsShowError error, std::string_view message) override;
  void onShowStart(std::string_view placement) override;
  void onShowClick(std::string_view placement) override;
  void onShowComplete(std::string_view placement, platform::AdsCompletionState state) override;

  bool reloadPending() const { return reloadPending_; }
  double nextReloadDelay() const;

 private:
  platform::AdsService* ads() const;
  void log(const std::string& line);
  void scheduleReload();
  engine::Sequence Reload(double delay);
  engine::Sequence PayReward();

  bool reloadPending_ = false;
  bool failedSinceReload_ = false;
  int failedReloads_ = 0;  // reloads in a row after which a load failed
  bool awaitingReward_ = false;
};

}  // namespace services
