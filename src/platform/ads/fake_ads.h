#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/ads_service.h"

namespace platform {

// An advertising service for tests. It records every call, and queues the callbacks a real
// service would send; deliver() sends them, as the service would between frames. A load
// succeeds unless failLoads is set; a show succeeds only for a loaded placement, completes
// with `completion`, and uses the load up.
class FakeAds final : public AdsService {
 public:
  struct Init {
    std::string gameId;
    bool testMode = false;
  };
  struct Call {
    std::string what;  // "load", "show", "loadBanner", "showBanner", "hideBanner"
    std::string placement;
  };

  bool failLoads = false;
  AdsCompletionState completion = AdsCompletionState::Completed;

  void initialize(std::string_view gameId, bool testMode) override;
  bool isInitialized() const override { return !inits_.empty(); }
  void load(std::string_view placement, AdsLoadListener* listener) override;
  void show(std::string_view placement, AdsShowListener* listener) override;
  void loadBanner(std::string_view placement, std::function<void()> onLoaded,
                  std::function<void(std::string_view)> onError) override;
  void showBanner(std::string_view placement) override;
  void hideBanner() override;
  void forget(const AdsLoadListener* listener) override;
  void forget(const AdsShowListener* listener) override;

  // Sends the queued callbacks in order, also those queued while sending; returns how many.
  int deliver();
  std::size_t pending() const { return queue_.size(); }

  const std::vector<Init>& inits() const { return inits_; }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> placementsCalled(const std::string& what) const;
  bool isLoaded(const std::string& placement) const { return loaded_.count(placement) > 0; }
  const std::string& bannerShown() const { return bannerShown_; }

 private:
  struct Pending {
    const void* listener;  // for forget(); null when the callback has none
    std::function<void()> run;
  };
  void queue(const void* listener, std::function<void()> run);

  std::vector<Init> inits_;
  std::vector<Call> calls_;
  std::set<std::string> loaded_;
  std::vector<Pending> queue_;
  std::string bannerShown_;
};

}  // namespace platform
