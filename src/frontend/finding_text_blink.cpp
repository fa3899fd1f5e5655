/*
 * Runs the main menu from the stored profile: button handlers change profile values and show or
 * hide panels, and update copies the values back to texts, pictures and music volume every frame.
 * Handlers therefore rarely refresh the display themselves. Several prompts are small state
 * machines held in profile numbers, such as Tutorial and RateUs, which update polls. Starting a
 * match checks the entry fee, deducts it, stores the choices in the profile and then asks for the
 * next scene.
 */
#include "frontend/finding_text_blink.h"

#include "frontend/app_services.h"
#include "frontend/front_end_settings.h"
#include "frontend/store_page.h"
#include "kit/app_services.h"
#include "kit/objects.h"
#include "services/ads/other_object.h"

namespace frontend {
namespace {

constexpr std::size_t kAvatarGridChild = 6;  // the grid is the seventh child of the avatar screen
// Three pages cover the twelve avatars, beginning at entries 0, 4 and 8.
constexpr std::size_t kEntriesPerPage = 4;

}  // namespace

// Reuses the pointer only while soundObject_ still refers to its object; otherwise it looks the
// manager up again. The result can be null, so callers test it.
services::SoundManager* FindingTextBlink::sound() {
  if (s && soundObject_) return s;
  s = kit::soundOf(app());
  soundObject_ = s ? engine::ObjectRef(&s->gameObject()) : engine::ObjectRef();
  return s;
}

void FindingTextBlink::tap() {
  if (auto* sm = sound()) sm->TapButtond();
}

void FindingTextBlink::start() {
  // Drops the cached pointer so that the lookup below starts afresh.
  s = nullptr;
  services::SoundManager* sm = sound();
  if (sm && sm->music() && sm->music()->mute()) sm->music()->setMute(false);
  // A time scale of 0 would hold up game time here, including the wait that closes the daily
  // panel.
  if (app().timeScale() == 0) app().setTimeScale(1);
  if (sm && sm->SecondOne) sm->SecondOne->setEnabled(true);
  app().setKeepAwake(true);
  profile::Profile p = kit::profileOf(app());
  if (p.get(profile::RestartRefused) == 1) {
    // A table's restart came here for want of the entry fee: the refusal that Play shows, with
    // its way to free coins.
    p.set(profile::RestartRefused, 0);
    showMessage(NotEnoughMoneyText);
  }
}

// The order matters: the daily bonus is added and a negative balance raised to 0 before the coin
// text is written, so the text shows the final amount in the same frame.
void FindingTextBlink::update() {
  profile::Profile p = kit::profileOf(app());
  dailyCheck();
  multiplayerVisit();
  dailyPanelAutoClose();
  kit::setText(YourName, p.get(profile::PlayerName));
  if (p.get(profile::Coins) < 0) p.set(profile::Coins, 0);
  if (app().input().backKey()) kit::setShown(ReallySure, true);
  // Tests for exactly 10, and does so every frame, so the panel keeps coming back until a handler
  // changes the count.
  if (p.get(profile::RateUs) == RateUsPrompt) kit::setShown(Rateus, true);
  kit::setText(Coins, std::to_string(p.get(profile::Coins)));
  kit::setText(Wins, std::to_string(p.get(profile::YourWins)));
  kit::setText(YourWins, std::to_string(p.get(profile::Trophies)));
  app().setKeepAwake(true);
  tableColourPicture();
  volumeFromProfile();
}

// ---- mode entry

void FindingTextBlink::showMessage(const char* text) {
  kit::setShown(NotEnoughMoney, true);
  // One panel serves all the refusals, so the text is set each time it opens.
  if (engine::GameObject* label = kit::childOf(NotEnoughMoney, 0))
    if (label->text()) label->text()->text = text;
}

// The fee is taken only once the balance is known to cover it: 100 coins pass and leave 0, while
// 99 show the refusal and change nothing.
void FindingTextBlink::LoadScene(std::int32_t index) {
  tap();
  profile::Profile p = kit::profileOf(app());
  if (p.get(profile::Coins) < EntryFee) {
    showMessage(NotEnoughMoneyText);
    return;
  }
  p.add(profile::Coins, -EntryFee);
  p.set(profile::No, index);
  p.set(profile::NameGiven, 0);
  app().loadScene("1AI");
}

void FindingTextBlink::PlayerLoad(std::int32_t index) {
  tap();
  platform::DeviceServices* device = deviceOf(app());
  // Without device services the connection check is skipped and only the fee decides. The check
  // comes before the deduction, so an offline player loses no coins.
  if (device && !device->isReachable()) {
    showMessage(NotConnectedText);
    return;
  }
  profile::Profile p = kit::profileOf(app());
  if (p.get(profile::Coins) < EntryFee) {
    showMessage(NotEnoughMoneyText);
    return;
  }
  p.add(profile::Coins, -EntryFee);
  p.set(profile::No, index);
  p.set(profile::NameGiven, 1);
  app().loadScene("MatchMakingScene");
  p.set(profile::PlayerScene, OnlineTableScene);  // the load happens after this handler returns
}

std::int32_t FindingTextBlink::RandomRoom() { return app().random().range(11111, 99999); }

void FindingTextBlink::CreateGame() {
  tap();
  kit::setShown(JoiningPanel, true);
}

void FindingTextBlink::BackGame() {
  tap();
  kit::setShown(JoiningPanel, false);
}

// ---- screen switching

void FindingTextBlink::PlayButton() {
  tap();
  // Counts every press, even with the screen already open. Starting from 0, the tenth press brings
  // the count to RateUsPrompt.
  kit::profileOf(app()).add(profile::RateUs, 1);
  if (!kit::isOn(PlayGameCanvas)) {
    kit::setShown(FrameCanvas, false);
    kit::setShown(MainMenuCanvas, false);
    kit::setShown(PlayGameCanvas, true);
  }
}

void FindingTextBlink::BackPlayButton() {
  tap();
  kit::setShown(PlayGameCanvas, false);
  if (!kit::isOn(MainMenuCanvas)) {
    kit::setShown(FrameCanvas, true);
    kit::setShown(MainMenuCanvas, true);
  }
  // Closes whatever was opened on the play screen, so the next visit begins without a leftover
  // cover or panel.
  kit::setShown(CoverForAI, false);
  kit::setShown(PlayWithFriendPanel, false);
  kit::setShown(CoverForPlayer, false);
  kit::setShown(JoinPanel, false);
}

// This handler and the next two show one of three panels and hide the other two, so at most one of
// them is open after a press.
void FindingTextBlink::CoverAI() {
  tap();
  kit::setShown(CoverForAI, true);
  kit::setShown(CoverForPlayer, false);
  kit::setShown(PlayWithFriendPanel, false);
}

void FindingTextBlink::CoverPlayer() {
  tap();
  kit::setShown(CoverForPlayer, true);
  kit::setShown(CoverForAI, false);
  kit::setShown(PlayWithFriendPanel, false);
}

void FindingTextBlink::PlayWithFriends() {
  tap();
  kit::setShown(PlayWithFriendPanel, true);
  kit::setShown(CoverForPlayer, false);
  kit::setShown(CoverForAI, false);
}

void FindingTextBlink::BackFromPlayWithFriends() {
  tap();
  kit::setShown(PlayWithFriendPanel, false);
}

void FindingTextBlink::Join() {
  tap();
  kit::setShown(JoinPanel, true);
}

void FindingTextBlink::BackJoin() {
  tap();
  kit::setShown(JoinPanel, false);
}

void FindingTextBlink::AchievementButton() {
  tap();
  if (!kit::isOn(AchievmentCanvas)) {
    kit::setShown(FrameCanvas, false);
    kit::setShown(MainMenuCanvas, false);
    kit::setShown(AchievmentCanvas, true);
  }
  profile::Profile p = kit::profileOf(app());
  // The tutorial advances only from the expected step: the shop takes it from 0 to 1, this screen
  // from 1 to 2, and choosing an avatar from 2 to 3. Repeated presses leave it alone.
  if (p.get(profile::Tutorial) == 1) p.set(profile::Tutorial, 2);
}

void FindingTextBlink::BackAchievmentButton() {
  tap();
  if (kit::isOn(AchievmentCanvas)) {
    kit::setShown(FrameCanvas, true);
    kit::setShown(MainMenuCanvas, true);
    kit::setShown(AchievmentCanvas, false);
  }
}

void FindingTextBlink::OpenShop() {
  tap();
  kit::setShown(ShopPanel, true);
  // Only the first child of FrameCanvas is hidden, not the canvas itself; CloseShop must show the
  // same child again.
  if (engine::GameObject* first = kit::childOf(FrameCanvas, 0)) first->setActive(false);
  profile::Profile p = kit::profileOf(app());
  if (p.get(profile::Tutorial) == 0) p.set(profile::Tutorial, 1);
}

void FindingTextBlink::CloseShop() {
  tap();
  kit::setShown(ShopPanel, false);
  if (engine::GameObject* first = kit::childOf(FrameCanvas, 0)) first->setActive(true);
}

void FindingTextBlink::OpenFramePanel() {
  tap();
  kit::setShown(FrameCanvas, true);
  kit::setShown(PanelForFrames, true);
}

void FindingTextBlink::BackFromPanel() {
  tap();
  kit::setShown(PanelForFrames, false);
}

void FindingTextBlink::CloseNotEnoughMoney() {
  tap();
  kit::setShown(NotEnoughMoney, false);
}

// Null when the grid or the entry is missing, which showEntries and the paging handlers skip over.
engine::GameObject* FindingTextBlink::avatarEntry(std::size_t i) const {
  engine::GameObject* grid = kit::childOf(AchievmentCanvas, kAvatarGridChild);
  return grid ? grid->child(i) : nullptr;
}

void FindingTextBlink::showEntries(std::size_t first, bool shown) {
  for (std::size_t i = first; i < first + kEntriesPerPage; ++i)
    if (engine::GameObject* e = avatarEntry(i)) e->setActive(shown);
}

// No page number is stored: the first entry of each page tells which one is showing. From 0-3 a
// press goes to 4-7, from there to 8-11, and on the last page nothing moves.
void FindingTextBlink::MoveNext() {
  tap();
  engine::GameObject* e0 = avatarEntry(0);
  engine::GameObject* e4 = avatarEntry(4);
  if (e0 && e0->activeSelf()) {
    kit::setShown(ButtonDown, true);
    showEntries(0, false);
    // This makes entry 4 active, so the second test must stay an else branch; as a separate test
    // it could turn two pages in one press.
    showEntries(4, true);
  } else if (e4 && e4->activeSelf()) {
    showEntries(4, false);
    showEntries(8, true);
    kit::setShown(ButtonUp, false);
  }
}

void FindingTextBlink::MoveBack() {
  tap();
  engine::GameObject* e4 = avatarEntry(4);
  engine::GameObject* e8 = avatarEntry(8);
  // Mirrors MoveNext: 8-11 goes back to 4-7, and 4-7 to 0-3. On the first page neither test holds.
  if (e4 && e4->activeSelf()) {
    kit::setShown(ButtonDown, false);
    showEntries(0, true);
    showEntries(4, false);
  } else if (e8 && e8->activeSelf()) {
    showEntries(4, true);
    showEntries(8, false);
    kit::setShown(ButtonUp, true);
  }
}

// ---- leaving

void FindingTextBlink::ExitButton() {
  services::SoundManager* sm = sound();
  if (sm && sm->music()) sm->music()->stop();
  if (platform::DeviceServices* device = deviceOf(app())) device->quit();
}

// Replaces the balance with 10000 rather than adding to it.
void FindingTextBlink::Money() { kit::profileOf(app()).set(profile::Coins, 10000); }

// ---- settings

void FindingTextBlink::OpenSettings() {
  tap();
  if (!kit::isOn(SettingsCanvas)) {
    kit::setShown(FrameCanvas, false);
    kit::setShown(MainMenuCanvas, false);
    kit::setShown(SettingsCanvas, true);
    kit::setShown(ExitButton1ForTable, false);
  }
}

void FindingTextBlink::BackSettingsButton() {
  tap();
  if (kit::isOn(SettingsCanvas)) {
    kit::setShown(SettingsCanvas, false);
    kit::setShown(ExitButton1ForTable, true);
  }
  // Outside the settings test, so the menu comes back even if the settings screen was already
  // closed.
  if (!kit::isOn(MainMenuCanvas)) {
    kit::setShown(FrameCanvas, true);
    kit::setShown(MainMenuCanvas, true);
  }
}

void FindingTextBlink::SoundButtonControl() {
  tap();
  // The button's picture is the state being toggled. An empty name, or one that matches neither
  // picture, changes nothing.
  const std::string& shown = kit::pictureOf(SoundButton);
  if (shown.empty()) return;
  engine::GameObject* musicObject = app().find("SoundManager");
  engine::AudioSource* music = musicObject ? musicObject->audioSource() : nullptr;
  profile::Profile p = kit::profileOf(app());
  if (shown == ButtonOn) {
    // Paused rather than stopped, so that the other branch can resume it.
    if (music) music->pause();
    kit::setPicture(SoundButton, ButtonOff);
    p.set(profile::Sound, 0);
  } else if (shown == ButtonOff) {
    if (music) music->unpause();
    kit::setPicture(SoundButton, ButtonOn);
    p.set(profile::Sound, 1);
  }
}

// The argument is a prefs key, not a level. Steps of 20 keep a value that is a multiple of 20
// within 0 to 100; at 0 there is neither a click sound nor a write. If the key is the profile's
// volume, the next update applies the change.
void FindingTextBlink::DecreaseSound(const std::string& volume) {
  kit::setShown(ExitButton2ForTable, true);
  platform::PrefsStore& store = kit::prefsOf(app());
  const std::int32_t value = store.getInt(volume);
  if (value > 0) {
    if (auto* sm = sound()) sm->TapButton();
    store.setInt(volume, value - 20);
  }
}

void FindingTextBlink::IncreaseSound(const std::string& volume) {
  kit::setShown(ExitButton2ForTable, true);
  platform::PrefsStore& store = kit::prefsOf(app());
  const std::int32_t value = store.getInt(volume);
  // From 80 a press gives 100, and at 100 further presses do nothing.
  if (value < 100) {
    if (auto* sm = sound()) sm->TapButton();
    store.setInt(volume, value + 20);
  }
}

void FindingTextBlink::TableColorButtonControl() {
  tap();
  kit::setShown(ExitButton1ForTable, false);
  kit::setShown(ExitButton2ForTable, true);
  const std::string& shown = kit::pictureOf(TableColorButton);
  if (shown.empty()) return;
  // Must stay in the same order as TablesColors, since one index serves both.
  static constexpr const char* kTriggers[4] = {"Blue", "Yellow", "Voilet", "Green"};
  for (std::size_t i = 0; i < TablesColors.size(); ++i) {
    if (shown != TablesColors[i]) continue;
    // Wraps after the last colour: from index 3, next is (3 + 1) % 4 = 0, so the profile gets 1
    // and the trigger is "Blue". The stored number is one higher than the index.
    const std::size_t next = (i + 1) % TablesColors.size();
    kit::profileOf(app()).set(profile::TableColor, static_cast<std::int32_t>(next + 1));
    kit::setPicture(TableColorButton, TablesColors[next]);
    if (TableColorPanel && TableColorPanel->animator()) TableColorPanel->animator()->setTrigger(kTriggers[next]);
    return;  // one step per press
  }
}

void FindingTextBlink::tableColourPicture() {
  const std::int32_t colour = kit::profileOf(app()).get(profile::TableColor);
  // Any number outside 1 to 4 leaves the picture as it is, which also keeps the index within the
  // array.
  if (colour >= 1 && colour <= 4) kit::setPicture(TableColorButton, TablesColors[static_cast<std::size_t>(colour - 1)]);
}

void FindingTextBlink::volumeFromProfile() {
  const std::int32_t volume = kit::profileOf(app()).get(profile::Volume);
  // Only the six values 0, 20, 40, 60, 80 and 100 have a picture. For 60 the level is 3 and the
  // music volume 0.6; other values change neither picture nor music.
  if (volume < 0 || volume > 100 || volume % 20 != 0) return;
  const std::size_t level = static_cast<std::size_t>(volume / 20);
  kit::setPicture(differentSOundButton, Soundsprites[level]);
  services::SoundManager* sm = sound();
  if (sm && sm->music()) {
    const float v = static_cast<float>(volume) / 100.0f;
    if (sm->music()->volume() != v) sm->music()->setVolume(v);
  }
}

// ---- prompts

void FindingTextBlink::dailyCheck() {
  profile::Profile p = kit::profileOf(app());
  if (p.get(profile::Tutorial) != TutorialOver) return;
  // Set before anything else, so the check runs once for each time Tutorial reaches 99, not every
  // frame, even when there is no device or today's bonus was already given.
  p.set(profile::Tutorial, TutorialHandled);
  platform::DeviceServices* device = deviceOf(app());
  if (!device) return;
  const std::string today = device->localDateText();
  if (p.get(profile::LastDay) == today) return;
  if (auto* sm = sound()) sm->PlayCheerSound();
  kit::setShown(DailyBonusPanel, true);
  engine::GameObject* reward = kit::childOf(DailyBonusPanel, 0) ? kit::childOf(DailyBonusPanel, 0)->child(0) : nullptr;
  // The coins and the date are written together, and only while the reward is showing.
  // CloseDailyPanel hides the reward, so showing the panel again does not by itself pay twice.
  if (reward && reward->activeSelf()) {
    if (auto* ads = app().findComponent<services::OtherObject>())
      if (ads->Image && ads->Image->animator()) ads->Image->animator()->setTrigger("Done");
    p.add(profile::Coins, DailyBonus);
    p.set(profile::LastDay, today);
  }
}

void FindingTextBlink::multiplayerVisit() {
  profile::Profile p = kit::profileOf(app());
  const std::int32_t seen = p.get(profile::MultiplayerSeen);
  if (seen == 0) {
    kit::setShown(MuliplayerFirstScene, true);
    engine::GameObject* first = kit::childOf(MuliplayerFirstScene, 0);
    // The first visit ends when the panel's first child has been switched off. The stored 1 takes
    // effect at the next update, because seen was read before this.
    if (first && !first->activeSelf()) p.set(profile::MultiplayerSeen, 1);
  } else if (seen == 1) {
    kit::setShown(MuliplayerFirstScene, false);
    engine::GameObject* badge = kit::childOf(MultiplayerPanel, 3);
    if (engine::GameObject* marker = badge ? badge->child(2) : nullptr) marker->setActive(false);
    kit::setInteractable(MultiplayerPanel, true);
    kit::setInteractable(MultiplayerPanel2, true);
  }
}

void FindingTextBlink::dailyPanelAutoClose() {
  // Update calls this every frame, so the flag keeps a single timer running per opening. Hiding
  // the component clears the flag as well, which lets a new timer start later.
  if (!kit::isOn(DailyBonusPanel) || dailyCloseRunning_) return;
  dailyCloseRunning_ = true;
  startSequence(CloseDailyPanel());
}

engine::Sequence FindingTextBlink::CloseDailyPanel() {
  // Control returns to the engine for three seconds here; the lines below run afterwards.
  co_await engine::wait(DailyPanelSeconds);
  dailyCloseRunning_ = false;
  kit::setShown(DailyBonusPanel, false);
  if (engine::GameObject* card = kit::childOf(DailyBonusPanel, 0))
    if (engine::GameObject* reward = card->child(0)) reward->setActive(false);
}

void FindingTextBlink::Later() {
  tap();
  kit::setShown(Rateus, false);
  // Hiding the panel would not last by itself, since update reopens it while the count is 10. Back
  // at 0, ten more presses of Play bring the prompt again.
  kit::profileOf(app()).set(profile::RateUs, 0);
}

void FindingTextBlink::Never() {
  tap();
  kit::setShown(Rateus, false);
  // 99 is already past the prompt value, and Play only counts upwards, so the exact test for 10 no
  // longer matches.
  kit::profileOf(app()).set(profile::RateUs, RateUsNever);
}

void FindingTextBlink::openStorePage() {
  platform::DeviceServices* device = deviceOf(app());
  if (!device) return;
  StorePage* page = app().findComponent<StorePage>();
  if (!page) return showMessage(NoStorePageText);
  // The answer comes through a callback, and an empty address means that there is no page to open.
  page->whenKnown(device->platformKind(), [this, device](const std::string& url) {
    if (url.empty()) showMessage(NoStorePageText);
    else device->openUrl(url);
  });
}

void FindingTextBlink::RateUsNow() {
  tap();
  openStorePage();
}

void FindingTextBlink::RateUs() {
  tap();
  platform::DeviceServices* device = deviceOf(app());
  if (!device) return;
  const FrontEndSettings& settings = FrontEndSettings::of(app());
  const std::string kind = device->platformKind();
  // On iOS a configured maker page takes precedence over the store page. A platform kind not named
  // here does nothing beyond the tap sound.
  if (kind == "android")
    openStorePage();
  else if (kind == "ios" && !settings.makerPageUrl.empty())
    device->openUrl(settings.makerPageUrl);
  else if (kind == "ios")
    openStorePage();
  else if (kind == "web")
    openStorePage();  // a browser tab opens the store page, as the prompt's "Rate now" does
}

}  // namespace frontend
