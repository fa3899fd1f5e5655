#include "frontend/finding_text_blink.h"

#include "frontend/app_services.h"
#include "frontend/front_end_settings.h"
#include "frontend/store_page.h"
#include "services/ads/other_object.h"

namespace frontend {
namespace {

constexpr std::size_t kAvatarGridChild = 6;  // the grid is the seventh child of the avatar screen
constexpr std::size_t kEntriesPerPage = 4;

void setText(const engine::ObjectRef& obj, const std::string& value) {
  if (obj && obj->text() && obj->text()->text != value) obj->text()->text = value;
}

void setPicture(const engine::ObjectRef& obj, const std::string& picture) {
  if (obj && obj->image() && obj->image()->picture != picture) obj->image()->picture = picture;
}

const std::string* pictureOf(const engine::ObjectRef& obj) {
  return obj && obj->image() ? &obj->image()->picture : nullptr;
}

void setInteractable(const engine::ObjectRef& obj, bool on) {
  if (obj && obj->button()) obj->button()->interactable = on;
}

}  // namespace

services::SoundManager* FindingTextBlink::sound() {
  if (s && soundObject_) return s;
  s = soundOf(app());
  soundObject_ = s ? engine::ObjectRef(&s->gameObject()) : engine::ObjectRef();
  return s;
}

void FindingTextBlink::tap() {
  if (auto* sm = sound()) sm->TapButtond();
}

void FindingTextBlink::start() {
  s = nullptr;
  services::SoundManager* sm = sound();
  if (sm && sm->music() && sm->music()->mute()) sm->music()->setMute(false);
  if (app().timeScale() == 0) app().setTimeScale(1);
  if (sm && sm->SecondOne) sm->SecondOne->setEnabled(true);
  app().setKeepAwake(true);
  profile::Profile p = profileOf(app());
  if (p.get(profile::RestartRefused) == 1) {
    // A table's restart came here for want of the entry fee: the refusal that Play shows, with
    // its way to free coins.
    p.set(profile::RestartRefused, 0);
    showMessage(NotEnoughMoneyText);
  }
}

void FindingTextBlink::update() {
  profile::Profile p = profileOf(app());
  dailyCheck();
  multiplayerVisit();
  dailyPanelAutoClose();
  setText(YourName, p.get(profile::PlayerName));
  if (p.get(profile::Coins) < 0) p.set(profile::Coins, 0);
  if (app().input().backKey()) setShown(ReallySure, true);
  if (p.get(profile::RateUs) == RateUsPrompt) setShown(Rateus, true);
  setText(Coins, std::to_string(p.get(profile::Coins)));
  setText(Wins, std::to_string(p.get(profile::YourWins)));
  setText(YourWins, std::to_string(p.get(profile::Trophies)));
  app().setKeepAwake(true);
  tableColourPicture();
  volumeFromProfile();
}

// ---- mode entry

void FindingTextBlink::showMessage(const char* text) {
  setShown(NotEnoughMoney, true);
  if (engine::GameObject* label = childOf(NotEnoughMoney, 0))
    if (label->text()) label->text()->text = text;
}

void FindingTextBlink::LoadScene(std::int32_t index) {
  tap();
  profile::Profile p = profileOf(app());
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
  if (device && !device->isReachable()) {
    showMessage(NotConnectedText);
    return;
  }
  profile::Profile p = profileOf(app());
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
  setShown(JoiningPanel, true);
}

void FindingTextBlink::BackGame() {
  tap();
  setShown(JoiningPanel, false);
}

// ---- screen switching

void FindingTextBlink::PlayButton() {
  tap();
  profileOf(app()).add(profile::RateUs, 1);
  if (!isOn(PlayGameCanvas)) {
    setShown(FrameCanvas, false);
    setShown(MainMenuCanvas, false);
    setShown(PlayGameCanvas, true);
  }
}

void FindingTextBlink::BackPlayButton() {
  tap();
  setShown(PlayGameCanvas, false);
  if (!isOn(MainMenuCanvas)) {
    setShown(FrameCanvas, true);
    setShown(MainMenuCanvas, true);
  }
  setShown(CoverForAI, false);
  setShown(PlayWithFriendPanel, false);
  setShown(CoverForPlayer, false);
  setShown(JoinPanel, false);
}

void FindingTextBlink::CoverAI() {
  tap();
  setShown(CoverForAI, true);
  setShown(CoverForPlayer, false);
  setShown(PlayWithFriendPanel, false);
}

void FindingTextBlink::CoverPlayer() {
  tap();
  setShown(CoverForPlayer, true);
  setShown(CoverForAI, false);
  setShown(PlayWithFriendPanel, false);
}

void FindingTextBlink::PlayWithFriends() {
  tap();
  setShown(PlayWithFriendPanel, true);
  setShown(CoverForPlayer, false);
  setShown(CoverForAI, false);
}

void FindingTextBlink::BackFromPlayWithFriends() {
  tap();
  setShown(PlayWithFriendPanel, false);
}

void FindingTextBlink::Join() {
  tap();
  setShown(JoinPanel, true);
}

void FindingTextBlink::BackJoin() {
  tap();
  setShown(JoinPanel, false);
}

void FindingTextBlink::AchievementButton() {
  tap();
  if (!isOn(AchievmentCanvas)) {
    setShown(FrameCanvas, false);
    setShown(MainMenuCanvas, false);
    setShown(AchievmentCanvas, true);
  }
  profile::Profile p = profileOf(app());
  if (p.get(profile::Tutorial) == 1) p.set(profile::Tutorial, 2);
}

void FindingTextBlink::BackAchievmentButton() {
  tap();
  if (isOn(AchievmentCanvas)) {
    setShown(FrameCanvas, true);
    setShown(MainMenuCanvas, true);
    setShown(AchievmentCanvas, false);
  }
}

void FindingTextBlink::OpenShop() {
  tap();
  setShown(ShopPanel, true);
  if (engine::GameObject* first = childOf(FrameCanvas, 0)) first->setActive(false);
  profile::Profile p = profileOf(app());
  if (p.get(profile::Tutorial) == 0) p.set(profile::Tutorial, 1);
}

void FindingTextBlink::CloseShop() {
  tap();
  setShown(ShopPanel, false);
  if (engine::GameObject* first = childOf(FrameCanvas, 0)) first->setActive(true);
}

void FindingTextBlink::OpenFramePanel() {
  tap();
  setShown(FrameCanvas, true);
  setShown(PanelForFrames, true);
}

void FindingTextBlink::BackFromPanel() {
  tap();
  setShown(PanelForFrames, false);
}

void FindingTextBlink::CloseNotEnoughMoney() {
  tap();
  setShown(NotEnoughMoney, false);
}

engine::GameObject* FindingTextBlink::avatarEntry(std::size_t i) const {
  engine::GameObject* grid = childOf(AchievmentCanvas, kAvatarGridChild);
  return grid ? grid->child(i) : nullptr;
}

void FindingTextBlink::showEntries(std::size_t first, bool shown) {
  for (std::size_t i = first; i < first + kEntriesPerPage; ++i)
    if (engine::GameObject* e = avatarEntry(i)) e->setActive(shown);
}

void FindingTextBlink::MoveNext() {
  tap();
  engine::GameObject* e0 = avatarEntry(0);
  engine::GameObject* e4 = avatarEntry(4);
  if (e0 && e0->activeSelf()) {
    setShown(ButtonDown, true);
    showEntries(0, false);
    showEntries(4, true);
  } else if (e4 && e4->activeSelf()) {
    showEntries(4, false);
    showEntries(8, true);
    setShown(ButtonUp, false);
  }
}

void FindingTextBlink::MoveBack() {
  tap();
  engine::GameObject* e4 = avatarEntry(4);
  engine::GameObject* e8 = avatarEntry(8);
  if (e4 && e4->activeSelf()) {
    setShown(ButtonDown, false);
    showEntries(0, true);
    showEntries(4, false);
  } else if (e8 && e8->activeSelf()) {
    showEntries(4, true);
    showEntries(8, false);
    setShown(ButtonUp, true);
  }
}

// ---- leaving

void FindingTextBlink::ExitButton() {
  services::SoundManager* sm = sound();
  if (sm && sm->music()) sm->music()->stop();
  if (platform::DeviceServices* device = deviceOf(app())) device->quit();
}

void FindingTextBlink::Money() { profileOf(app()).set(profile::Coins, 10000); }

// ---- settings

void FindingTextBlink::OpenSettings() {
  tap();
  if (!isOn(SettingsCanvas)) {
    setShown(FrameCanvas, false);
    setShown(MainMenuCanvas, false);
    setShown(SettingsCanvas, true);
    setShown(ExitButton1ForTable, false);
  }
}

void FindingTextBlink::BackSettingsButton() {
  tap();
  if (isOn(SettingsCanvas)) {
    setShown(SettingsCanvas, false);
    setShown(ExitButton1ForTable, true);
  }
  if (!isOn(MainMenuCanvas)) {
    setShown(FrameCanvas, true);
    setShown(MainMenuCanvas, true);
  }
}

void FindingTextBlink::SoundButtonControl() {
  tap();
  const std::string* shown = pictureOf(SoundButton);
  if (!shown) return;
  engine::GameObject* musicObject = app().find("SoundManager");
  engine::AudioSource* music = musicObject ? musicObject->audioSource() : nullptr;
  profile::Profile p = profileOf(app());
  if (*shown == ButtonOn) {
    if (music) music->pause();
    setPicture(SoundButton, ButtonOff);
    p.set(profile::Sound, 0);
  } else if (*shown == ButtonOff) {
    if (music) music->unpause();
    setPicture(SoundButton, ButtonOn);
    p.set(profile::Sound, 1);
  }
}

void FindingTextBlink::DecreaseSound(const std::string& volume) {
  setShown(ExitButton2ForTable, true);
  platform::PrefsStore& store = prefsOf(app());
  const std::int32_t value = store.getInt(volume);
  if (value > 0) {
    if (auto* sm = sound()) sm->TapButton();
    store.setInt(volume, value - 20);
  }
}

void FindingTextBlink::IncreaseSound(const std::string& volume) {
  setShown(ExitButton2ForTable, true);
  platform::PrefsStore& store = prefsOf(app());
  const std::int32_t value = store.getInt(volume);
  if (value < 100) {
    if (auto* sm = sound()) sm->TapButton();
    store.setInt(volume, value + 20);
  }
}

void FindingTextBlink::TableColorButtonControl() {
  tap();
  setShown(ExitButton1ForTable, false);
  setShown(ExitButton2ForTable, true);
  const std::string* shown = pictureOf(TableColorButton);
  if (!shown) return;
  static constexpr const char* kTriggers[4] = {"Blue", "Yellow", "Voilet", "Green"};
  for (std::size_t i = 0; i < TablesColors.size(); ++i) {
    if (*shown != TablesColors[i]) continue;
    const std::size_t next = (i + 1) % TablesColors.size();
    profileOf(app()).set(profile::TableColor, static_cast<std::int32_t>(next + 1));
    setPicture(TableColorButton, TablesColors[next]);
    if (TableColorPanel && TableColorPanel->animator()) TableColorPanel->animator()->setTrigger(kTriggers[next]);
    return;  // one step per press
  }
}

void FindingTextBlink::tableColourPicture() {
  const std::int32_t colour = profileOf(app()).get(profile::TableColor);
  if (colour >= 1 && colour <= 4) setPicture(TableColorButton, TablesColors[static_cast<std::size_t>(colour - 1)]);
}

void FindingTextBlink::volumeFromProfile() {
  const std::int32_t volume = profileOf(app()).get(profile::Volume);
  if (volume < 0 || volume > 100 || volume % 20 != 0) return;
  const std::size_t level = static_cast<std::size_t>(volume / 20);
  setPicture(differentSOundButton, Soundsprites[level]);
  services::SoundManager* sm = sound();
  if (sm && sm->music()) {
    const float v = static_cast<float>(volume) / 100.0f;
    if (sm->music()->volume() != v) sm->music()->setVolume(v);
  }
}

// ---- prompts

void FindingTextBlink::dailyCheck() {
  profile::Profile p = profileOf(app());
  if (p.get(profile::Tutorial) != TutorialOver) return;
  p.set(profile::Tutorial, TutorialHandled);
  platform::DeviceServices* device = deviceOf(app());
  if (!device) return;
  const std::string today = device->localDateText();
  if (p.get(profile::LastDay) == today) return;
  if (auto* sm = sound()) sm->PlayCheerSound();
  setShown(DailyBonusPanel, true);
  engine::GameObject* reward = childOf(DailyBonusPanel, 0) ? childOf(DailyBonusPanel, 0)->child(0) : nullptr;
  if (reward && reward->activeSelf()) {
    if (auto* ads = app().findComponent<services::OtherObject>())
      if (ads->Image && ads->Image->animator()) ads->Image->animator()->setTrigger("Done");
    p.add(profile::Coins, DailyBonus);
    p.set(profile::LastDay, today);
  }
}

void FindingTextBlink::multiplayerVisit() {
  profile::Profile p = profileOf(app());
  const std::int32_t seen = p.get(profile::MultiplayerSeen);
  if (seen == 0) {
    setShown(MuliplayerFirstScene, true);
    engine::GameObject* first = childOf(MuliplayerFirstScene, 0);
    if (first && !first->activeSelf()) p.set(profile::MultiplayerSeen, 1);
  } else if (seen == 1) {
    setShown(MuliplayerFirstScene, false);
    engine::GameObject* badge = childOf(MultiplayerPanel, 3);
    if (engine::GameObject* marker = badge ? badge->child(2) : nullptr) marker->setActive(false);
    setInteractable(MultiplayerPanel, true);
    setInteractable(MultiplayerPanel2, true);
  }
}

void FindingTextBlink::dailyPanelAutoClose() {
  if (!isOn(DailyBonusPanel) || dailyCloseRunning_) return;
  dailyCloseRunning_ = true;
  startSequence(CloseDailyPanel());
}

engine::Sequence FindingTextBlink::CloseDailyPanel() {
  co_await engine::wait(DailyPanelSeconds);
  dailyCloseRunning_ = false;
  setShown(DailyBonusPanel, false);
  if (engine::GameObject* card = childOf(DailyBonusPanel, 0))
    if (engine::GameObject* reward = card->child(0)) reward->setActive(false);
}

void FindingTextBlink::Later() {
  tap();
  setShown(Rateus, false);
  profileOf(app()).set(profile::RateUs, 0);
}

void FindingTextBlink::Never() {
  tap();
  setShown(Rateus, false);
  profileOf(app()).set(profile::RateUs, RateUsNever);
}

void FindingTextBlink::openStorePage() {
  platform::DeviceServices* device = deviceOf(app());
  if (!device) return;
  StorePage* page = app().findComponent<StorePage>();
  if (!page) return showMessage(NoStorePageText);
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
