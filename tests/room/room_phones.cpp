/*
 * Runs several phones in one process on a clock moved by hand, so room tests need no real network
 * or waiting. Each phone's session gets a link made by the shared server, and every step moves the
 * clock, then the server, then the phones in the order they were added.
 */
#include "room_phones.h"

namespace roomtest {

RoomPhone::RoomPhone(platform::LoopbackServer& server, ManualClock& clock, std::string nick)
    : nickname(std::move(nick)), session(app, makeLink(server), "loopback", clock.fn()) {
  app.setLogSink([this](std::string_view line) { log.emplace_back(line); });
}

std::unique_ptr<platform::NetTransport> RoomPhone::makeLink(platform::LoopbackServer& server) {
  auto transport = server.makeTransport();
  // Session takes ownership of the transport; this pointer stays for tests that disturb the link.
  // It must be declared before session, or its null initializer would run afterwards and wipe it.
  link = transport.get();
  return transport;
}

RoomPhones::RoomPhones() : server({}, clock.fn()) {}

RoomPhone& RoomPhones::add(const std::string& nickname, const std::function<void(engine::App&)>& addScenes) {
  phones.push_back(std::make_unique<RoomPhone>(server, clock, nickname));
  if (addScenes) addScenes(phones.back()->app);
  return *phones.back();
}

void RoomPhones::frames(int count, float dt) {
  for (int i = 0; i < count; ++i) {
    // Milliseconds: a step of 0.1 s adds 100.
    clock.now += static_cast<std::int64_t>(dt * 1000);
    server.tick();
    for (auto& p : phones) p->app.frame(dt);
  }
}

void RoomPhones::connect(RoomPhone& p) {
  p.session.connect("1.0", p.nickname);
  frames();
}

void RoomPhones::room(const std::string& room, const std::vector<RoomPhone*>& members) {
  for (RoomPhone* p : members) {
    if (!p->client().isConnected()) connect(*p);
  }
  members.front()->client().createRoom(room, platform::RoomOptions{});
  frames();
  // Frames after each join fix the seats in list order.
  for (std::size_t i = 1; i < members.size(); ++i) {
    members[i]->client().joinRoom(room);
    frames();
  }
}

}  // namespace roomtest
