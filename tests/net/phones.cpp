/*
 * Builds phones around one loopback server and one hand-moved clock, and steps them together, so a
 * test decides when messages and time move on.
 */
#include "phones.h"

namespace nettest {

using namespace platform;

Phone::Phone(LoopbackServer& server, ManualClock& clock, std::string nick, std::string ver, RoomClientConfig config)
    : nickname(std::move(nick)), version(std::move(ver)) {
  auto transport = server.makeTransport();
  // Taken before the move: the client then owns the transport, and this pointer borrows it.
  link = transport.get();
  client = std::make_unique<RoomClient>(std::move(transport), clock.fn(), config);
  client->addListener(&events);
}

Phones::Phones(RoomServiceConfig config, RoomClientConfig clientConfig)
    : server(config, clock.fn()), clientConfig(clientConfig) {}

Phone& Phones::add(const std::string& nickname, const std::string& version) {
  phones.push_back(std::make_unique<Phone>(server, clock, nickname, version, clientConfig));
  return *phones.back();
}

void Phones::frames(int count) {
  for (int i = 0; i < count; ++i) {
    // Everyone polls before anyone flushes, so what one phone flushes is not there for another's
    // poll in the same frame.
    for (auto& p : phones) p->client->poll();
    for (auto& p : phones) p->client->flush();
  }
}

void Phones::advance(std::int64_t ms, std::int64_t stepMs) {
  while (ms > 0) {
    // The last step is shortened: 1200 ms in steps of 500 goes 500, 500, 200.
    const std::int64_t step = std::min(ms, stepMs);
    clock.now += step;
    ms -= step;
    server.tick();
    frames(1);
  }
}

void Phones::connect(Phone& p) {
  p.client->connect("loopback", p.version, p.nickname);
  frames();
}

void Phones::room(const std::string& room, const std::vector<Phone*>& members, int maxPlayers) {
  for (Phone* p : members) {
    if (!p->client->isConnected()) connect(*p);
  }
  members.front()->client->createRoom(room, RoomOptions{maxPlayers, true, true});
  frames();
  for (std::size_t i = 1; i < members.size(); ++i) {
    members[i]->client->joinRoom(room);
    frames();
  }
}

}  // namespace nettest
