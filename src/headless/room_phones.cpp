#include "headless/room_phones.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "profile/keys.h"
#include "scenes/room_table_scene.h"

namespace headless {

RoomPhones::RoomPhones(int count, Setup setup, std::vector<std::string> names, RoomServiceLink service)
    : service_(service), step_(setup.step > 0 ? setup.step : 1.0f / 60), realService_(static_cast<bool>(service.make)),
      server_({}, [this] { return now_; }) {
  for (int i = 0; i < count; ++i) {
    Member m;
    m.name = i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : "Player" + std::to_string(i + 1);
    Setup s = setup;
    s.seed = setup.seed + static_cast<std::uint32_t>(i);
    s.strings.emplace_back(std::string(profile::keys::PlayerName), m.name);
    m.setup = s;
    m.tab = std::make_unique<platform::MemoryTabStore>();
    open(m);
    members_.push_back(std::move(m));
  }
}

void RoomPhones::open(Member& m) {
  m.driver = std::make_unique<Driver>(m.setup);
  if (realService_) {
    m.session = std::make_unique<room::RoomSession>(m.driver->app(), service_.make(), service_.url);
  } else {
    auto transport = server_.makeTransport();
    m.link = transport.get();
    m.session = std::make_unique<room::RoomSession>(m.driver->app(), std::move(transport), "loopback",
                                                    [this] { return now_; });
  }
  m.keeper = std::make_unique<room::SeatKeeper>(m.driver->app(), *m.session, *m.tab);
}

void RoomPhones::reload(int i) {
  Member& m = members_[static_cast<std::size_t>(i)];
  // The old page goes as a closed tab goes: its link with it, unannounced.
  m.keeper.reset();
  m.session.reset();
  m.driver.reset();
  m.link = nullptr;
  open(m);
  m.session->connect("1.0", m.name);
  runUntil([&m] { return m.session->client().isConnected(); }, realService_ ? 60 : 2);
  // Asks as the menu does: again for a few seconds while the seat counts as played elsewhere
  // (the old page's connection has not gone quiet yet).
  struct Refusals : platform::RoomListener {
    room::SeatKeeper* keeper;
    void onJoinRoomFailed(int code, const std::string&) override { keeper->askAgainAfter(code); }
  } refusals;
  refusals.keeper = m.keeper.get();
  m.session->client().addListener(&refusals);
  m.keeper->rejoinKept();
  runUntil([&m] { return m.session->client().inRoom() || !m.keeper->kept(); }, realService_ ? 60 : room::SeatKeeper::kInUseRetrySeconds + 2);
  m.session->client().removeListener(&refusals);
}

RoomPhones::~RoomPhones() {
  // Each phone's keeper and session go before its App.
  for (Member& m : members_) {
    m.keeper.reset();
    m.session.reset();
  }
}

void RoomPhones::frame() {
  if (realService_) {
    // Over real sockets the game clock runs on by frames; a short rest lets the bytes move.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    for (Member& m : members_)
      if (!m.held) m.driver->frame();
    return;
  }
  // The service's clock follows the frames' time exactly, rounded to whole milliseconds.
  ++frames_;
  // Computed from the frame count instead of adding rounded steps, so rounding errors do not pile
  // up: at 1/60 s the first three frames give 1017, 1033 and 1050.
  now_ = start_ + static_cast<std::int64_t>(std::llround(static_cast<double>(frames_) * step_ * 1000.0));
  // The server ticks before the phones, so they run against a service that has already reached
  // this frame's time.
  server_.tick();
  for (Member& m : members_)
    if (!m.held) m.driver->frame();
}

void RoomPhones::run(double seconds) {
  const long n = std::lround(seconds / step_);
  for (long k = 0; k < n; ++k) frame();
}

bool RoomPhones::allShown(const std::string& name) {
  for (Member& m : members_)
    if (!m.driver->shown(name)) return false;
  return true;
}

bool RoomPhones::runUntil(const std::function<bool()>& done, double maxSeconds) {
  const long n = std::lround(maxSeconds / step_);
  for (long k = 0; k < n; ++k) {
    frame();
    if (done()) return true;
  }
  return false;
}

bool RoomPhones::gather(const std::string& room) {
  // Each step below gets this limit afresh: three phones make five waits (connect, create, two
  // joins, the final count), at most 10 game seconds in process.
  const double wait = realService_ ? 60 : 2;  // game seconds; real sockets take more frames
  for (Member& m : members_) m.session->connect("1.0", m.name);
  if (!runUntil([this] {
        for (Member& m : members_)
          if (!m.session->client().isConnected()) return false;
        return true;
      }, wait)) return false;
  members_[0].session->client().createRoom(room, platform::RoomOptions{5, true, true});
  if (!runUntil([this] { return members_[0].session->client().inRoom(); }, wait)) return false;
  // Joining starts once phone 0 is in the room, and one phone at a time, so the order of entry
  // follows the phone index.
  for (std::size_t i = 1; i < members_.size(); ++i) {
    members_[i].session->client().joinRoom(room);
    if (!runUntil([this, i] { return members_[i].session->client().inRoom(); }, wait)) return false;
  }
  for (Member& m : members_)
    m.session->client().setLocalProperty("player", "P" + std::to_string(m.session->client().localSeat()));
  // Every client has to count all the phones itself, since one phone's view of the room does not
  // show that the others have caught up.
  return runUntil([this] {
    for (Member& m : members_)
      if (m.session->client().playerCount() != count()) return false;
    return true;
  }, wait);
}

void RoomPhones::startMatch() {
  // As the lobby's start does: the master closes the room for the match and loads the table
  // through the service, so the room knows its scene (a page loaded again follows it there);
  // the others load it by themselves in the same frame.
  if (members_.empty()) return;
  platform::RoomClient& master = members_.front().session->client();
  master.setRoomFlags(false, false);
  master.setAutomaticallySyncScene(true);
  master.loadLevel(scenes::kRoomTableScene);
  for (std::size_t i = 1; i < members_.size(); ++i) members_[i].driver->app().loadScene(scenes::kRoomTableScene);
}

}  // namespace headless
