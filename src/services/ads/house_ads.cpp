/*
 * Runs house ads as a queue of events drained once a frame. Requests to load or show a full-screen
 * ad, and banner loads, only append an event; the frame hook later runs its effect, which changes
 * the service's own state, and then its notify. A full-screen placement must be loaded before it
 * is shown, and the show uses that load up. The overlay and showing_ together describe the show in
 * progress, and both are cleared before its completion is queued. The banner has a separate loaded
 * flag, which showing it does not use up.
 */
#include "services/ads/house_ads.h"

#include <cmath>
#include <utility>

#include "platform/device/device_services.h"

namespace services {
namespace {

using platform::AdsCompletionState;
using platform::AdsLoadError;
using platform::AdsShowError;
namespace placements = platform::placements;

// Our own features, promoted in turn.
struct Promo {
  const char* title;
  const char* text;
  const char* picture;
};
constexpr Promo kPromos[] = {
    {"Rooms for the family", "Create a room, share its number, and up to five phones sit at one table.", "logo"},
    {"Dress up your table", "Wooden, rocky or golden: frames for your seat wait in the shop.", "frame_Golden"},
    {"Win to unlock avatars", "Every won match brings a new face closer. Twelve to collect!", "avatar_5"},
};
// Follows the length of the table, so a promo can be added without touching the code that rotates
// them.
constexpr int kPromoCount = sizeof kPromos / sizeof kPromos[0];

// load() and show() refuse whatever this rejects, the banner included, which has its own calls.
bool fullScreenPlacement(std::string_view p) { return p == placements::RewardedVideo || p == placements::GameOver; }

constexpr engine::Color kInk = engine::Color::rgb(40, 26, 8);

engine::GameObject& label(engine::App& app, engine::GameObject& parent, const char* name, std::string text,
                          float size, engine::Vec2 anchor, engine::Vec2 offset, engine::Vec2 box,
                          engine::Color colour = kInk) {
  engine::GameObject& o = app.create(name, &parent);
  o.transform() = engine::Transform::at(anchor, offset, box);
  o.addText(std::move(text), size).color = colour;
  return o;
}

}  // namespace

HouseAds::HouseAds(engine::App& app) : app_(app), self_(std::make_shared<HouseAds*>(this)) {
  hook_ = app_.addFrameHook(engine::App::Phase::FrameStart, [this] { frameStart(); });
}

// Nulls the shared pointer first, so an overlay button that outlives the service finds nothing to
// call. Events still queued are dropped undelivered.
HouseAds::~HouseAds() {
  *self_ = nullptr;
  app_.removeFrameHook(hook_);
  if (overlay_) app_.destroy(overlay_.get());
  if (banner_) app_.destroy(banner_.get());
}

// An App without a device service counts as online, so loads can succeed there.
bool HouseAds::online() const {
  auto* device = app_.service<platform::DeviceServices>();
  return !device || device->isReachable();
}

bool HouseAds::isLoaded(std::string_view placement) const { return loaded_.find(placement) != loaded_.end(); }

// Takes notify before effect, although the event runs them the other way round.
void HouseAds::queue(const void* listener, std::function<void()> notify, std::function<void()> effect) {
  events_.push_back({listener, std::move(effect), std::move(notify)});
}

void HouseAds::initialize(std::string_view gameId, bool testMode) {
  // House ads need no account; every menu visit initialises again, which changes nothing.
  initialized_ = true;
  ++initializeCount_;
}

// The outcome is decided now but takes effect at a coming frame start, so isLoaded() does not
// change within this call. A null listener is accepted.
void HouseAds::load(std::string_view placementView, platform::AdsLoadListener* listener) {
  std::string placement(placementView);
  AdsLoadError error = AdsLoadError::Unknown;
  std::string message;
  if (!initialized_) {
    error = AdsLoadError::NotInitialized;
    message = "the service is not initialised";
  } else if (!fullScreenPlacement(placement)) {
    error = AdsLoadError::InvalidArgument;
    message = "no such placement";
  } else if (!online()) {
    error = AdsLoadError::NoFill;
    message = "no network";
  } else {
    // Marking the placement as loaded is the effect, so it still happens if forget() drops the
    // callback first.
    queue(
        listener, [listener, placement] { if (listener) listener->onAdLoaded(placement); },
        [this, placement] { loaded_.insert(placement); });
    return;
  }
  queue(listener, [listener, placement, error, message] {
    if (listener) listener->onAdFailedToLoad(placement, error, message);
  });
}

void HouseAds::show(std::string_view placementView, platform::AdsShowListener* listener) {
  std::string placement(placementView);
  // The checks run at delivery, not at the call. A successful load() followed at once by show()
  // therefore works: the load's event comes first and fills loaded_ before this one looks. As the
  // whole show is the notify part, forgetting the listener before delivery cancels it.
  queue(listener, [this, listener, placement] {
    auto fail = [&](AdsShowError e, const char* message) {
      if (listener) listener->onShowFailure(placement, e, message);
    };
    if (!initialized_) return fail(AdsShowError::NotInitialized, "the service is not initialised");
    if (!fullScreenPlacement(placement)) return fail(AdsShowError::InvalidArgument, "no such placement");
    if (overlay_) return fail(AdsShowError::AlreadyShowing, "another ad is on screen");
    if (!isLoaded(placement)) return fail(AdsShowError::NotReady, "the placement has not loaded");
    // The load is spent here, so the next show of this placement needs a new one.
    loaded_.erase(loaded_.find(placement));
    const bool rewarded = placement == placements::RewardedVideo;
    // Must be filled before buildOverlay(), which writes the first countdown text from the
    // remaining time.
    showing_ = {placement, listener, rewarded, rewarded ? RewardedSeconds : 0.0f};
    buildOverlay(rewarded);
    if (listener) listener->onShowStart(placement);
  });
}

void HouseAds::loadBanner(std::string_view placementView, std::function<void()> onLoaded,
                          std::function<void(std::string_view)> onError) {
  std::string placement(placementView);
  // Each message is a string literal, so the captured pointer is still valid when the event runs.
  const char* problem = !initialized_                    ? "the service is not initialised"
                        : placement != placements::Banner ? "no such placement"
                        : !online()                       ? "no network"
                                                          : nullptr;
  queue(nullptr, [this, problem, onLoaded = std::move(onLoaded), onError = std::move(onError)] {
    if (problem) {
      if (onError) onError(problem);
      return;
    }
    bannerLoaded_ = true;
    if (onLoaded) onLoaded();
  });
}

void HouseAds::showBanner(std::string_view placement) {
  if (!bannerLoaded_ || placement != placements::Banner || banner_) return;
  // Part of the scene that shows it, so it leaves with that scene.
  engine::GameObject& strip = app_.create("HouseBanner");
  strip.transform() = engine::Transform::at({0.5f, 1.0f}, {0, -28}, {320, 50});
  strip.addImage("").color = engine::Color::rgb(20, 40, 80, 0.92f);
  // Banners and overlays share one counter: if a banner takes promo 0, the next ad of either kind
  // takes promo 1, and after promo 2 it wraps to 0.
  const Promo& promo = kPromos[promo_++ % kPromoCount];
  engine::GameObject& icon = app_.create("BannerIcon", &strip);
  icon.transform() = engine::Transform::at({0, 0.5f}, {30, 0}, {40, 40});
  icon.addImage(promo.picture).preserveAspect = true;
  label(app_, strip, "BannerText", promo.title, 16, {0.5f, 0.5f}, {20, 0}, {240, 40}, engine::Color::white());
  banner_ = engine::ObjectRef(&strip);
}

void HouseAds::hideBanner() {
  if (banner_) app_.destroy(banner_.get());
  banner_ = {};
}

void HouseAds::forget(const platform::AdsLoadListener* listener) {
  // Searches delivering_ as well, because a callback may forget a listener while frameStart() is
  // partway through that list.
  for (auto* list : {&events_, &delivering_})
    for (Event& e : *list)
      if (e.listener == listener) e.notify = nullptr;
}

void HouseAds::forget(const platform::AdsShowListener* listener) {
  for (auto* list : {&events_, &delivering_})
    for (Event& e : *list)
      if (e.listener == listener) e.notify = nullptr;
  // A show in progress carries on without its listener, and its completion then calls nobody.
  if (showing_.listener == listener) showing_.listener = nullptr;
}

void HouseAds::skip() {
  if (overlay_ && showing_.rewarded) finishShow(AdsCompletionState::Skipped);
}

void HouseAds::close() {
  if (overlay_ && !showing_.rewarded) finishShow(AdsCompletionState::Completed);
}

void HouseAds::finishShow(AdsCompletionState state) {
  if (overlay_) app_.destroy(overlay_.get());
  overlay_ = {};
  countdown_ = {};
  // Empties showing_ along with the overlay; a placement left here without an overlay would make
  // frameStart() end the same show again.
  Showing done = std::exchange(showing_, {});
  queue(done.listener, [listener = done.listener, placement = done.placement, state] {
    if (listener) listener->onShowComplete(placement, state);
  });
}

void HouseAds::updateCountdown() {
  if (!countdown_) return;
  // Rounds up, so 4.2 seconds left reads 5 and the number drops to 4 at exactly 4.0.
  const int seconds = static_cast<int>(std::ceil(showing_.remaining));
  countdown_->text()->text = "Reward in " + std::to_string(seconds < 0 ? 0 : seconds);
}

// Time is advanced before the events are delivered, so a video that runs out reaches its listener
// in this same frame.
void HouseAds::frameStart() {
  if (overlay_ && showing_.rewarded) {
    // The player's own time: a frozen game clock does not stop the countdown.
    showing_.remaining -= app_.unscaledDeltaTime();
    if (showing_.remaining <= 0)
      finishShow(AdsCompletionState::Completed);
    else {
      updateCountdown();
      // With 4.2 seconds left this asks for a frame in 0.2, when the label turns to 4; at exactly
      // 4.0 it asks for one in a full second.
      app_.dueIn(showing_.remaining - (std::ceil(showing_.remaining) - 1), true);  // the next second shown
    }
  } else if (!overlay_ && !showing_.placement.empty()) {
    // Something removed the overlay (a scene tool, a test): the show still ends, unrewarded.
    finishShow(AdsCompletionState::Unknown);
  }
  // Whatever a callback queues goes into the emptied events_ and waits for the next frame. A
  // listener that reloads on each failure thus cannot keep this loop running, and the list being
  // walked never grows.
  delivering_.swap(events_);
  for (std::size_t i = 0; i < delivering_.size(); ++i) {
    std::function<void()> effect = std::move(delivering_[i].effect);
    if (effect) effect();
    std::function<void()> notify = std::move(delivering_[i].notify);  // forget() may have dropped it meanwhile
    if (notify) notify();
  }
  delivering_.clear();
}

void HouseAds::buildOverlay(bool rewarded) {
  engine::GameObject& root = app_.create("HouseAd");
  // Unlike the banner, a full-screen ad survives a scene change, so its show can still finish
  // normally.
  app_.keepAcrossScenes(&root);
  root.transform() = engine::Transform::stretch();
  root.addImage("").color = engine::Color::rgb(0, 0, 0, 0.82f);
  root.addButton();  // takes the taps meant for what lies beneath

  const Promo& promo = kPromos[promo_++ % kPromoCount];
  engine::GameObject& card = app_.create("AdCard", &root);
  card.transform() = engine::Transform::at({0.5f, 0.5f}, {0, 0}, {300, 330});
  card.addImage("panel");
  label(app_, card, "AdTag", "Pilorin", 14, {0.5f, 0}, {0, 18}, {260, 20});
  engine::GameObject& picture = app_.create("AdPicture", &card);
  picture.transform() = engine::Transform::at({0.5f, 0}, {0, 90}, {200, 100});
  picture.addImage(promo.picture).preserveAspect = true;
  // The title on one line above the text, the text in three lines above the countdown.
  label(app_, card, "AdTitle", promo.title, 20, {0.5f, 0}, {0, 163}, {280, 28}).text()->bold = true;
  label(app_, card, "AdText", promo.text, 16, {0.5f, 0}, {0, 212}, {260, 64});

  // The listener holds a weak handle rather than this, so a tap can tell whether the service still
  // exists.
  std::weak_ptr<HouseAds*> self = self_;
  engine::GameObject& button = app_.create(rewarded ? "AdSkip" : "AdClose", &card);
  button.transform() = engine::Transform::at({0.5f, 1}, {0, -34}, {160, 48});
  button.addImage("button");
  button.addButton().addListener([self, rewarded] {
    if (auto p = self.lock(); p && *p) rewarded ? (*p)->skip() : (*p)->close();
  });
  label(app_, button, "Label", rewarded ? "Skip" : "Close", 20, {0.5f, 0.5f}, {0, 0}, {150, 40});

  overlay_ = engine::ObjectRef(&root);
  // A closable ad leaves this empty, and updateCountdown() then returns at once.
  countdown_ = {};
  if (rewarded) {
    engine::GameObject& count = label(app_, card, "AdCountdown", "", 16, {0.5f, 1}, {0, -72}, {200, 24});
    countdown_ = engine::ObjectRef(&count);
    // Fills the blank label straight away: with 5.0 seconds remaining it reads "Reward in 5"
    // before any time has passed.
    updateCountdown();
  }
}

}  // namespace services
