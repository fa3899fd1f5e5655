/*
 * Runs whole front ends side by side in one process and drives them as players would, by object
 * path. A LobbyPhone wires an App to fakes, a room session and a seat keeper; LobbyPhones adds
 * phones, opens the menu and steps them together with the service. Presses take effect in a later
 * frame, so the menu helpers alternate a press with a frame. LoopbackPhones supplies an in-process
 * server and a clock that moves with the frames, and keeps one link per phone in the same order as
 * the phones.
 */
#include "lobby_phones.h"

#include <stdexcept>

#include "frontend/http_hookup.h"
#include "lobby/share_hookup.h"
#include "scenes/frontend/front_end_scenes.h"
#include "scenes/room_table_scene.h"
#include "services/sound_manager.h"

namespace lobbytest {
namespace {

// Stands in for a real table scene: the sound objects and one named marker, enough for a phone to
// leave the menu and land somewhere.
void buildStubTable(engine::App& app) {
  services::buildSoundObjects(app);
  app.create("StubTable");
}

// Depth first, the object itself before its children, hidden ones included; the first match in
// child order wins.
engine::GameObject* search(engine::GameObject* o, std::string_view name) {
  if (o->name() == name) return o;
  for (engine::GameObject* c : o->children())
    if (engine::GameObject* f = search(c, name)) return f;
  return nullptr;
}

}  // namespace

LobbyPhone::LobbyPhone(std::string nick, std::unique_ptr<platform::NetTransport> transport, std::string url,
                       platform::NetClock clock, std::uint32_t seed, const platform::MemoryTabStore* keptTab)
    : nickname(std::move(nick)), app(seed) {
  // The kept tab is copied in before the SeatKeeper is built on it below.
  if (keptTab) tab = *keptTab;
  // The sink holds this, as does the clock inside notes, so a phone must stay at one address;
  // LobbyPhones keeps each behind a unique_ptr.
  app.setLogSink([this](std::string_view l) { logs.emplace_back(l); });
  app.setAudioSink(&audio);
  app.provide<platform::PrefsStore>(&prefs);
  app.provide<platform::DeviceServices>(&device);
  app.provide<platform::NotificationService>(&notes);
  frontend::connectHttpClient(app, http);
  lobby::connectShareService(app, share);
  settings.storePageUrl = kStorePage;
  app.provide<lobby::LobbySettings>(&settings);
  ads = std::make_unique<services::HouseAds>(app);
  app.provide<platform::AdsService>(ads.get());
  session = std::make_unique<room::RoomSession>(app, std::move(transport), std::move(url), std::move(clock));
  keeper = std::make_unique<room::SeatKeeper>(app, *session, tab);
  app.scenes().add("1AI", -1, buildStubTable);
  app.scenes().add("OnlineTable", 4, buildStubTable);
  // Scenes are merely registered here. Loading waits for LobbyPhones::add, so the profile values
  // below are in place before the menu opens.
  scenes::registerFrontEndScenes(app);
  scenes::registerRoomScene(app);
  device.setAppVersion("1.0.0");
  profile.set(profile::PlayerName, nickname);
  profile.set(profile::Coins, 500);
  profile.set(profile::Tutorial, 100);
  profile.set(profile::MultiplayerSeen, 1);
  profile.set(profile::LastDay, device.localDateText());
}

LobbyPhone::~LobbyPhone() {
  // The keeper was given a reference to the session, so it has to go before it.
  keeper.reset();
  session.reset();  // before the App, as its hooks live there
}

lobby::MenuController& LobbyPhone::lobby() {
  auto* m = app.findComponent<lobby::MenuController>();
  if (!m) throw std::runtime_error(nickname + " is not in the menu");
  return *m;
}

// The part before the first '/' is searched for at any depth, the rest is resolved from there by
// findChild. "JoinPanel/Card/JoinButton" finds JoinPanel, then Card/JoinButton under it. If that
// first JoinPanel has no such child the result is null; another of the same name is not tried.
engine::GameObject* LobbyPhone::obj(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  engine::GameObject* found = nullptr;
  // Surviving roots are searched before the scene's, so an object kept across scenes wins over one
  // of the same name.
  for (const auto* roots : {&app.survivingRoots(), &app.sceneRoots()})
    for (engine::GameObject* r : *roots)
      if (!found) found = search(r, head);
  if (!found || slash == std::string_view::npos) return found;
  return found->findChild(path.substr(slash + 1));
}

bool LobbyPhone::shown(std::string_view path) const {
  engine::GameObject* o = obj(path);
  return o && o->activeInHierarchy();
}

std::string LobbyPhone::text(std::string_view path) const {
  engine::GameObject* o = obj(path);
  if (o && o->inputField()) return o->inputField()->text;
  // The marker tells a missing object or text part apart from a text that is empty.
  return o && o->text() ? o->text()->text : std::string("<no text>");
}

bool LobbyPhone::press(std::string_view path) {
  engine::GameObject* o = obj(path);
  if (!o || !o->activeInHierarchy() || !o->button() || !o->button()->interactable) return false;
  // The press is handed over by id, so true says it was accepted, not that its handler has run;
  // run a frame before looking for the effect.
  app.pressButton(o->id());
  return true;
}

void LobbyPhone::type(std::string_view path, std::string typed) {
  engine::GameObject* o = obj(path);
  if (!o) throw std::runtime_error("no field " + std::string(path));
  app.typeText(o->id(), std::move(typed));
}

// The whole line has to match, a part of it is not enough.
bool LobbyPhone::has(const std::string& line) const {
  for (const std::string& l : logs)
    if (l == line) return true;
  return false;
}

// ---- LobbyPhones

LobbyPhone& LobbyPhones::add(const std::string& nickname, const platform::MemoryTabStore* tab) {
  // The arguments are evaluated before the phone is stored: the first phone gets seed 7, the
  // second 8, and transport() has already recorded its link at the index the phone is about to
  // take.
  phones.push_back(std::make_unique<LobbyPhone>(nickname, transport(), url(), clock(),
                                                static_cast<std::uint32_t>(7 + phones.size()), tab));
  LobbyPhone& p = *phones.back();
  p.app.loadScene("MainMenu");
  if (!until([&] { return p.client().isConnected(); })) throw std::runtime_error(nickname + " did not connect");
  return p;
}

LobbyPhone& LobbyPhones::reload(LobbyPhone& old) {
  // These are copies because the erase below destroys the old phone; from then on the caller's
  // reference is dead and the returned one takes its place.
  const platform::MemoryTabStore tab = old.tab;
  const platform::MemoryPrefs prefs = old.prefs;
  const std::string nickname = old.nickname;
  for (std::size_t i = 0; i < phones.size(); ++i)
    if (phones[i].get() == &old) {
      phones.erase(phones.begin() + static_cast<std::ptrdiff_t>(i));
      // Called with the index the phone had, so that a subclass can drop its own entry and keep
      // its list in step with phones.
      removed(i);
      break;
    }
  LobbyPhone& p = add(nickname, &tab);
  // The new phone's constructor wrote a starting profile, and the old values now replace it key by
  // key, coins and all.
  for (const auto& [key, value] : prefs.ints()) p.prefs.setInt(key, value);
  for (const auto& [key, value] : prefs.strings()) p.prefs.setString(key, value);
  return p;
}

void LobbyPhones::frames(int count) {
  for (int i = 0; i < count; ++i) {
    // The service and clock move first, so every phone's frame sees the same new time.
    tick();
    for (auto& p : phones) p->app.frame(kStep);
  }
}

bool LobbyPhones::until(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // Checked before stepping, so a condition that already holds costs no frame; the check after
    // the loop covers the last frame.
    if (done()) return true;
    frames(1);
  }
  return done();
}

void LobbyPhones::openFriends(LobbyPhone& p) {
  // An open panel is left as it is, which lets createRoom and joinRoom start from either screen.
  if (p.shown("PlayWithFriendPanel")) return;
  if (!p.press("MainScreen/PlayButton")) throw std::runtime_error("no play button");
  frames(1);
  if (!p.press("FriendsButton")) throw std::runtime_error("no friends button");
  frames(1);
}

std::string LobbyPhones::createRoom(LobbyPhone& p) {
  openFriends(p);
  if (!p.press("CreateRoomButton")) throw std::runtime_error("no create button");
  if (!until([&] { return p.shown("JoiningPanel"); })) throw std::runtime_error("the room was not made");
  return p.text("JoiningPanel/Card/RoomNumber");
}

void LobbyPhones::joinRoom(LobbyPhone& p, const std::string& number) {
  openFriends(p);
  if (!p.press("JoinRoomButton")) throw std::runtime_error("no join button");
  frames(1);
  p.type("RoomNumberField", number);
  frames(1);
  if (!p.press("JoinPanel/Card/JoinButton")) throw std::runtime_error("no join button in the panel");
  // Returns one frame after the press without waiting for the server's answer; a caller waits for
  // the outcome with until().
  frames(1);
}

// ---- LoopbackPhones

std::unique_ptr<platform::NetTransport> LoopbackPhones::transport() {
  auto t = server_.makeTransport();
  // A borrowed pointer: the phone's session owns the transport, and removed() drops the entry once
  // the phone is gone.
  links_.push_back(t.get());
  return t;
}

platform::LoopbackTransport* LoopbackPhones::link(const LobbyPhone& p) const {
  for (std::size_t i = 0; i < phones.size(); ++i)
    if (phones[i].get() == &p) return links_[i];
  return nullptr;
}

// The phone must be one of this group, as link() returns null for a stranger.
void LoopbackPhones::lose(LobbyPhone& p) { link(p)->breakLink(); }

void LoopbackPhones::tick() {
  // The step is cut to whole milliseconds: 33.33 becomes 33, so 30 frames move this clock by 990
  // ms while the Apps advance a full second. It moves before the server's tick, which then works
  // with the new time.
  now_ += static_cast<std::int64_t>(kStep * 1000);
  server_.tick();
}

}  // namespace lobbytest
