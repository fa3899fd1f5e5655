/*
 * Plays the ad service from memory: load, show and banner calls are recorded, and the outcome of a
 * load or show waits in a queue until deliver() runs it. A load marks its placement as loaded only
 * on delivery, while a show uses that mark up at once. Queued entries hold plain listener
 * pointers, so a listener that goes away must call forget() first.
 */
#include "platform/ads/fake_ads.h"

#include <algorithm>

namespace platform {

void FakeAds::initialize(std::string_view gameId, bool testMode) {
  inits_.push_back({std::string(gameId), testMode});
}

void FakeAds::queue(const void* listener, std::function<void()> run) {
  queue_.push_back({listener, std::move(run)});
}

void FakeAds::load(std::string_view placement, AdsLoadListener* listener) {
  std::string p(placement);
  calls_.push_back({"load", p});
  // Settled at the call: changing failLoads before deliver() does not alter this load.
  const bool ok = isInitialized() && !failLoads;
  const AdsLoadError error = isInitialized() ? AdsLoadError::NoFill : AdsLoadError::NotInitialized;
  queue(listener, [this, p, ok, error, listener] {
    // Done before the listener test, so a load without a listener still counts.
    if (ok) loaded_.insert(p);
    if (!listener) return;
    if (ok)
      listener->onAdLoaded(p);
    else
      listener->onAdFailedToLoad(p, error, "no ad to load");
  });
}

void FakeAds::show(std::string_view placement, AdsShowListener* listener) {
  std::string p(placement);
  calls_.push_back({"show", p});
  // One load pays for one show: of two shows after a single delivered load, the second reports
  // NotReady.
  const bool ready = loaded_.count(p) > 0;
  if (ready) loaded_.erase(p);
  const AdsCompletionState state = completion;
  queue(listener, [p, ready, state, listener] {
    if (!listener) return;
    if (!ready) {
      listener->onShowFailure(p, AdsShowError::NotReady, "placement not loaded");
      return;
    }
    listener->onShowStart(p);
    listener->onShowComplete(p, state);
  });
}

void FakeAds::loadBanner(std::string_view placement, std::function<void()> onLoaded,
                         std::function<void(std::string_view)> onError) {
  std::string p(placement);
  calls_.push_back({"loadBanner", p});
  const bool ok = isInitialized() && !failLoads;
  queue(nullptr, [this, p, ok, onLoaded = std::move(onLoaded), onError = std::move(onError)] {
    if (ok) {
      loaded_.insert(p);
      if (onLoaded) onLoaded();
    } else if (onError) {
      onError("no banner to load");
    }
  });
}

void FakeAds::showBanner(std::string_view placement) {
  calls_.push_back({"showBanner", std::string(placement)});
  // Unlike show(), this does not use the load up, and a placement that is not loaded leaves the
  // current banner as it was.
  if (loaded_.count(std::string(placement))) bannerShown_ = std::string(placement);
}

void FakeAds::hideBanner() {
  calls_.push_back({"hideBanner", {}});
  bannerShown_.clear();
}

// Dropping a queued load drops its effect too: the placement does not become loaded.
void FakeAds::forget(const AdsLoadListener* listener) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Pending& p) { return p.listener == listener; }),
               queue_.end());
}

void FakeAds::forget(const AdsShowListener* listener) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Pending& p) { return p.listener == listener; }),
               queue_.end());
}

int FakeAds::deliver() {
  // One at a time, so a callback that forgets a listener also cancels what is still queued.
  int sent = 0;
  while (!queue_.empty()) {
    // Taken out before it runs, because the callback may itself change queue_. Whatever it queues
    // is delivered and counted in this same call.
    Pending p = std::move(queue_.front());
    queue_.erase(queue_.begin());
    p.run();
    ++sent;
  }
  return sent;
}

std::vector<std::string> FakeAds::placementsCalled(const std::string& what) const {
  std::vector<std::string> out;
  for (const Call& c : calls_)
    if (c.what == what) out.push_back(c.placement);
  return out;
}

}  // namespace platform
