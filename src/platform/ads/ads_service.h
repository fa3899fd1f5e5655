#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The placements the game loads and shows.
namespace placements {
inline constexpr std::string_view RewardedVideo = "rewardedVideo";
inline constexpr std::string_view GameOver = "GameOver";
inline constexpr std::string_view Banner = "Banner";
}  // namespace placements

enum class AdsLoadError { Unknown, NotInitialized, NoFill, Internal, InvalidArgument, Timeout };
enum class AdsShowError { Unknown, NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing, Internal };
enum class AdsCompletionState { Completed, Skipped, Unknown };

// The names the diagnostic lines use ("NO_FILL", "NOT_READY", "COMPLETED", ...).
std::string_view errorName(AdsLoadError e);
std::string_view errorName(AdsShowError e);
std::string_view stateName(AdsCompletionState s);

// Told when a placement has loaded or failed to load.
class AdsLoadListener {
 public:
  virtual ~AdsLoadListener() = default;
  virtual void onAdLoaded(std::string_view placement) = 0;
  virtual void onAdFailedToLoad(std::string_view placement, AdsLoadError error, std::string_view message) = 0;
};

// Told how a show went.
class AdsShowListener {
 public:
  virtual ~AdsShowListener() = default;
  virtual void onShowFailure(std::string_view placement, AdsShowError error, std::string_view message) = 0;
  virtual void onShowStart(std::string_view placement) = 0;
  virtual void onShowClick(std::string_view placement) = 0;
  virtual void onShowComplete(std::string_view placement, AdsCompletionState state) = 0;
};

// The advertising service. Callbacks arrive on the main loop between frames, never inside the
// call that asked for them. A listener that goes away first calls forget() so nothing reaches
// it afterwards. A null listener asks for no callbacks.
class AdsService {
 public:
  virtual ~AdsService() = default;

  virtual void initialize(std::string_view gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;

  virtual void load(std::string_view placement, AdsLoadListener* listener) = 0;
  virtual void show(std::string_view placement, AdsShowListener* listener) = 0;

  virtual void loadBanner(std::string_view placement, std::function<void()> onLoaded,
                          std::function<void(std::string_view message)> onError) = 0;
  virtual void showBanner(std::string_view placement) = 0;
  virtual void hideBanner() = 0;

  virtual void forget(const AdsLoadListener* listener) = 0;
  virtual void forget(const AdsShowListener* listener) = 0;
};

}  // namespace platform
