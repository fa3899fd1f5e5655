/*
 * Drives the ad service for one component and takes its answers back as load and show listener.
 * LoadAd asks for both full placements and the banner; a failed load or show, or a finished show,
 * leads through scheduleReload to a timed Reload, which calls LoadAd again. Two flags carry state
 * between these steps: one keeps a single reload pending, the other ties a finished video to a
 * request made here. The service must be initialised by start before loads can succeed.
 */
#include "services/ads/other_object.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ads_settings.h"
#include "platform/device/device_services.h"
#include "platform/prefs/prefs_store.h"
#include "profile/profile.h"

namespace services {

using platform::AdsCompletionState;
namespace placements = platform::placements;

OtherObject::OtherObject() : gameId(platform::adsGameIdAndroid()) {}

platform::AdsService* OtherObject::ads() const { return app().service<platform::AdsService>(); }

void OtherObject::log(const std::string& line) {
  if (auto* device = app().service<platform::DeviceServices>())
    device->log(line);
  else
    app().log(line);
}

// Replaces the game id set in the constructor with the one for the running platform. Nothing is
// loaded here; that begins with LoadAd.
void OtherObject::start() {
  _adUnitId = std::string(placements::Banner);
  auto* device = app().service<platform::DeviceServices>();
  gameId = std::string(platform::adsGameIdFor(device ? device->platformKind() : std::string()));
  if (auto* a = ads()) a->initialize(gameId, testMode);
}

void OtherObject::onHidden() { reloadPending_ = false; }  // its timed calls ended with it

// The service holds plain listener pointers, so both must be withdrawn before this object goes.
// The casts pick the overload, since this class is both kinds of listener.
void OtherObject::onDestroy() {
  if (auto* a = ads()) {
    a->forget(static_cast<const platform::AdsLoadListener*>(this));
    a->forget(static_cast<const platform::AdsShowListener*>(this));
  }
}

void OtherObject::ShowRewardedVideo() {
  auto* a = ads();
  if (!a) return;
  // Set before the call, so that whatever answer comes finds the request already noted.
  awaitingReward_ = true;
  a->show(mySurfacingId, this);
}

void OtherObject::LoadAd() {
  auto* a = ads();
  if (!a) return;
  a->load(placements::RewardedVideo, this);
  a->load(placements::GameOver, this);
  LoadBanner();
}

void OtherObject::LoadBanner() {
  auto* a = ads();
  if (!a) return;
  // The service may answer after this menu is gone: reach the component through its object.
  engine::ObjectRef self(&gameObject());
  a->loadBanner(
      _adUnitId,
      [self] {
        if (self)
          if (auto* me = self->getComponent<OtherObject>()) me->OnBannerLoaded();
      },
      [self](std::string_view message) {
        // A banner failure is only logged and schedules no reload of its own; the banner is asked
        // for again with the next LoadAd.
        if (self)
          if (auto* me = self->getComponent<OtherObject>())
            me->log("Error loading Ad Unit: " + me->_adUnitId + " - " + std::string(message));
      });
}

void OtherObject::OnBannerLoaded() { ShowBannerAd(); }

void OtherObject::ShowBannerAd() {
  if (auto* a = ads()) a->showBanner(_adUnitId);
}

void OtherObject::HideBannerAd() {
  if (auto* a = ads()) a->hideBanner();
}

void OtherObject::NewFunction() {
  if (auto* store = app().service<platform::PrefsStore>()) {
    profile::Profile p(*store);
    p.add(profile::Coins, Reward);
  }
  if (Image && Image->animator()) Image->animator()->setTrigger("Done");
}

void OtherObject::OnAdPanel() {
  if (GiftPanel) GiftPanel->setActive(true);
}

void OtherObject::BackAdPanel() {
  if (GiftPanel) GiftPanel->setActive(false);
}

void OtherObject::onAdLoaded(std::string_view) { failedReloads_ = 0; }

void OtherObject::onAdFailedToLoad(std::string_view placement, platform::AdsLoadError error,
                                   std::string_view message) {
  log("Error loading Ad Unit: " + std::string(placement) + " - " + std::string(platform::errorName(error)) + " - " +
      std::string(message));
  // Several failures between two reloads set the same flag, so they lengthen the wait by one step
  // only.
  failedSinceReload_ = true;
  scheduleReload();
}

void OtherObject::onShowFailure(std::string_view placement, platform::AdsShowError error, std::string_view message) {
  log("Error showing Ad Unit " + std::string(placement) + ": " + std::string(platform::errorName(error)) + " - " +
      std::string(message));
  if (placement == mySurfacingId) awaitingReward_ = false;
  scheduleReload();
}

void OtherObject::onShowStart(std::string_view) {}
void OtherObject::onShowClick(std::string_view) {}

void OtherObject::onShowComplete(std::string_view placement, AdsCompletionState state) {
  // Only a video this menu asked for pays, and only once.
  if (placement == placements::RewardedVideo && placement == mySurfacingId) {
    // The flag is cleared right after the payment is started, so a second completion without a new
    // request pays nothing. A skipped video clears it too.
    if (state == AdsCompletionState::Completed && awaitingReward_) startSequence(PayReward());
    awaitingReward_ = false;
  }
  scheduleReload();
}

// Doubles from 0.05 s: 0 failures give 0.05, 3 give 0.4, 9 give 25.6, and 10 would give 51.2 but
// are held at 30. The exponent stops at 20 to keep the power small however long the failures last.
double OtherObject::nextReloadDelay() const {
  return std::min(ReloadDelay * std::pow(2.0, std::min(failedReloads_, 20)), MaxReloadDelay);
}

void OtherObject::scheduleReload() {
  // An inactive object starts no reload, and the pending flag stays down so that a later call can
  // still schedule one.
  if (reloadPending_ || !gameObject().activeInHierarchy()) return;
  reloadPending_ = true;
  startSequence(Reload(nextReloadDelay()));
}

engine::Sequence OtherObject::Reload(double delay) {
  co_await engine::wait(delay);
  // Lowered before LoadAd, or failures of the new loads could not schedule the next reload.
  reloadPending_ = false;
  if (failedSinceReload_) ++failedReloads_;
  failedSinceReload_ = false;
  LoadAd();
}

engine::Sequence OtherObject::PayReward() {
  co_await engine::wait(ReloadDelay);
  NewFunction();
}

}  // namespace services
