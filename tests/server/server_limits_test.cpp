// pilorin-server under the loads one client can make: requests whose framing two readers could
// take differently, connections held open by one address or by everyone, and room budgets kept
// per client address (by the socket, or by a proxy's header only when told to trust it).
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>

#include "connection_gate.h"
#include "live_server.h"
#include "platform/net/wire/wire_codec.h"
#include "raw_socket.h"

namespace {

using servertest::LiveServer;
using servertest::RawSocket;
using servertest::statusOf;

std::string encoded(const std::vector<platform::wire::ClientRecord>& records) {
  std::vector<std::uint8_t> m;
  platform::wire::WireCodec::beginMessage(m);
  for (const auto& r : records) platform::wire::WireCodec::encode(r, m);
  return std::string(reinterpret_cast<const char*>(m.data()), m.size());
}

// Every response in what came back, counted by its status line.
int responsesIn(const std::string& bytes) {
  int n = 0;
  for (std::size_t at = bytes.find("HTTP/1."); at != std::string::npos; at = bytes.find("HTTP/1.", at + 1)) ++n;
  return n;
}

// A body the server must not take for a second request: if it did, a GET of /version.txt
// would be answered too.
TEST(ServerHttpFraming, UnsoundFramingGets400AndAClose) {
  LiveServer server;
  const std::string smuggled = "GET /version.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string chunk = "0\r\n\r\n";
  struct Case { const char* what; std::string request; int status; };
  const std::vector<Case> cases = {
      {"gzip", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n" + smuggled, 400},
      {"chunked then gzip", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n" + smuggled, 400},
      {"xchunked", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n\r\n" + smuggled, 400},
      {"a malformed coding after chunked", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, @x\r\n\r\n" + chunk + smuggled, 400},
      {"chunked twice", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + smuggled, 400},
      {"chunked and a length", "GET / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n" + chunk + smuggled, 400},
      {"chunked in HTTP/1.0", "GET / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + smuggled, 400},
      {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n" + smuggled, 400},
      {"two Hosts", "GET / HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n" + smuggled, 400},
  };
  for (const auto& c : cases) {
    RawSocket s;
    ASSERT_TRUE(s.connect(server.port())) << c.what;
    s.sendAll(c.request);
    const std::string reply = s.readFor(5000);  // to the end of stream: the server closes
    EXPECT_EQ(statusOf(reply), c.status) << c.what;
    EXPECT_EQ(responsesIn(reply), 1) << c.what << ": the body was not served as a request";
  }
  // What is sound still works: a final chunked body, and HTTP/1.0 without a Host.
  const std::vector<std::string> sound = {
      "GET /version.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunk,
      "GET /version.txt HTTP/1.0\r\n\r\n",
  };
  for (const auto& request : sound) {
    RawSocket s;
    ASSERT_TRUE(s.connect(server.port()));
    s.sendAll(request);
    EXPECT_EQ(statusOf(s.readFor(5000)), 200) << request.substr(0, 40);
  }
}

// Sockets from one address that hold requests open take no more than that address's share; the
// rest are told why and closed, and everyone else is served.
TEST(ServerConnections, OneAddressCannotHoldEveryConnection) {
  server::ServerOptions o;
  o.maxConnectionsPerAddress = 8;
  LiveServer server(o);
  std::vector<std::unique_ptr<RawSocket>> silent;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(std::make_unique<RawSocket>());
    ASSERT_TRUE(silent.back()->connect(server.port(), "127.0.0.3"));
    silent.back()->sendAll("GET / HTTP/1.1\r\n");  // begun, never finished: not idle
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // their bytes reach the server
  RawSocket over;
  ASSERT_TRUE(over.connect(server.port(), "127.0.0.3"));
  const std::string refusal = over.readFor(5000);
  EXPECT_EQ(statusOf(refusal), 429);
  EXPECT_EQ(servertest::bodyOf(refusal), "Too many connections from your address\n");

  RawSocket other;
  ASSERT_TRUE(other.connect(server.port(), "127.0.0.4"));
  other.sendAll("GET /version.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(statusOf(other.readFor(5000)), 200) << "another address is served";

  silent.pop_back();
  bool servedAgain = false;
  for (int attempt = 0; attempt < 50 && !servedAgain; ++attempt) {  // the close reaches the server soon
    RawSocket again;
    ASSERT_TRUE(again.connect(server.port(), "127.0.0.3"));
    again.sendAll("GET /version.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    servedAgain = statusOf(again.readFor(5000)) == 200;
  }
  EXPECT_TRUE(servedAgain) << "a closed socket gives its place back";
}

TEST(ServerConnections, WhenFullNewConnectionsAreToldAndClosed) {
  server::ServerOptions o;
  o.maxConnections = 12;
  o.maxConnectionsPerAddress = 100;
  LiveServer server(o);
  std::vector<std::unique_ptr<RawSocket>> silent;
  for (int i = 0; i < 12; ++i) {
    silent.push_back(std::make_unique<RawSocket>());
    ASSERT_TRUE(silent.back()->connect(server.port(), "127.0.0." + std::to_string(10 + i)));
  }
  RawSocket over;
  ASSERT_TRUE(over.connect(server.port(), "127.0.0.99"));
  const std::string refusal = over.readFor(5000);
  EXPECT_EQ(statusOf(refusal), 503);
  EXPECT_EQ(servertest::headerOf(refusal, "retry-after"), "10");
  silent.clear();
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    served = statusOf(servertest::httpGet(server.port(), "/version.txt")) == 200;
  }
  EXPECT_TRUE(served) << "serving again once they are gone";
}

// Room connections count per client address: the socket's peer, or the trusted proxy's header.
TEST(ServerConnections, RoomBudgetsFollowTheProxyHeaderOnlyWhenTrusted) {
  struct Case { const char* what; std::string trust; bool separateClients; };
  const std::vector<Case> cases = {
      {"no proxy: the header is the client's say and ignored", "", false},
      {"behind a proxy: its header names the client", "X-Forwarded-For", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server::ServerOptions o;
    o.rooms.maxConnectionsPerAddress = 2;
    o.trustProxyHeader = c.trust;
    LiveServer server(o);
    std::vector<std::unique_ptr<servertest::RawWebSocket>> sockets;
    for (int i = 0; i < 3; ++i) {
      sockets.push_back(std::make_unique<servertest::RawWebSocket>());
      // A client that forges a list; a proxy appends the address it saw last.
      const std::string header = "X-Forwarded-For: 10.9.9.9, 10.0.0." + std::to_string(i + 1) + "\r\n";
      ASSERT_TRUE(sockets.back()->open(server.port(), "/rooms", "", header));
      sockets.back()->sendFrame(2, encoded({platform::wire::Hello{"1.0", "P"}}));
    }
    // The upgrades finish in any order, so any one of them may be the one over the cap.
    int welcomed = 0, refused = 0;
    for (auto& s : sockets) {
      int opcode = 0;
      std::string payload;
      ASSERT_TRUE(s->readFrame(opcode, payload));
      if (opcode == 2) ++welcomed;
      if (opcode == 8) {
        ++refused;
        ASSERT_GE(payload.size(), 2u);
        EXPECT_EQ((static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]), 1008);
        EXPECT_EQ(payload.substr(2), "too many connections from your address");
      }
    }
    EXPECT_EQ(welcomed, c.separateClients ? 3 : 2);
    EXPECT_EQ(refused, c.separateClients ? 0 : 1);
  }
}

// Five phones behind one address (every socket here comes from 127.0.0.1): each loads the page
// over several connections at once while the others play, and the family goes through match
// after match, creating, joining, mistyping a number, leaving.
TEST(ServerConnections, AFamilyOfFiveBehindOneAddressPlaysThroughTheLimits) {
  LiveServer server;
  servertest::SocketPhone a("Ann"), b("Bob"), c("Cem"), d("Dan"), e("Eve");
  std::vector<servertest::SocketPhone*> all{&a, &b, &c, &d, &e};
  std::vector<std::unique_ptr<RawSocket>> pageLoads;
  for (int i = 0; i < 5 * 7; ++i) {
    pageLoads.push_back(std::make_unique<RawSocket>());
    ASSERT_TRUE(pageLoads.back()->connect(server.port()));
  }
  ASSERT_TRUE(servertest::connectAll(server, all));
  for (auto& s : pageLoads) {
    s->sendAll("GET /version.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(s->readFor(5000)), 200);
  }
  for (int match = 0; match < 8; ++match) {
    SCOPED_TRACE(match);
    const std::string room = std::to_string(31000 + match);
    servertest::SocketPhone& creator = *all[match % 5];
    creator.client->createRoom(room, platform::RoomOptions{});
    ASSERT_TRUE(servertest::frames(all, [&] { return creator.client->inRoom(); }));
    for (auto* p : all) {
      if (p == &creator) continue;
      p->events.clear();
      p->client->joinRoom("9" + room);
      ASSERT_TRUE(servertest::frames(all, [&] { return p->events.has("joinFailed 2 No room with this name exists"); }));
      p->client->joinRoom(room);
      ASSERT_TRUE(servertest::frames(all, [&] { return p->client->inRoom(); }));
    }
    EXPECT_EQ(creator.client->playerCount(), 5);
    for (auto* p : all) p->client->leaveRoom();
    ASSERT_TRUE(servertest::frames(all, [&] {
      for (auto* p : all) {
        if (p->client->inRoom()) return false;
      }
      return true;
    }));
    server.advance(60000);
  }
}

}  // namespace

namespace {

// A page load kept alive: one request answered, the socket left open and idle.
std::unique_ptr<RawSocket> keptAlivePageLoad(int port, const std::string& from = "") {
  auto s = std::make_unique<RawSocket>();
  if (!s->connect(port, from)) return nullptr;
  s->sendAll("GET /version.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  if (statusOf(s->readFor(5000, "\r\n\r\n1.0\n")) != 200) return nullptr;
  return s;
}

// Whether the server has closed the socket (end of stream within the wait).
bool closedByServer(RawSocket& s, int timeoutMs) {
  s.sendAll("GET /version.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  return s.readFor(timeoutMs).empty();
}

}  // namespace

// Near its cap an address gets room by closing its own idle sockets, the longest idle first:
// kept-alive ones between requests and fresh ones that have sent nothing. A socket in the middle
// of a request is never closed for it, and an address whose sockets are all busy is refused.
TEST(ServerConnections, AnAddressNearItsCapClosesItsIdleSocketsLongestIdleFirst) {
  server::ServerOptions o;
  o.appVersion = "1.0";
  o.maxConnectionsPerAddress = 8;  // idle sockets are closed from 6 open on
  LiveServer server(o);
  const std::string from = "127.0.0.5";
  std::vector<std::unique_ptr<RawSocket>> kept;
  for (int i = 0; i < 4; ++i) {
    kept.push_back(keptAlivePageLoad(server.port(), from));
    ASSERT_TRUE(kept.back());
  }
  RawSocket halfRequest;
  ASSERT_TRUE(halfRequest.connect(server.port(), from));
  halfRequest.sendAll("GET /version.txt HTTP/1.1\r\nHo");
  std::vector<std::unique_ptr<RawSocket>> fresh;
  for (int i = 0; i < 3; ++i) {
    fresh.push_back(std::make_unique<RawSocket>());
    ASSERT_TRUE(fresh.back()->connect(server.port(), from));
  }
  // Six open and more: each new socket closes the longest idle one.
  auto next = keptAlivePageLoad(server.port(), from);
  EXPECT_TRUE(next) << "served at the cap, not refused";
  EXPECT_TRUE(closedByServer(*kept[0], 5000)) << "the longest idle";
  EXPECT_FALSE(closedByServer(*kept[3], 200)) << "a younger one is still open";
  // However many come after, the request begun is not cut.
  std::vector<std::unique_ptr<RawSocket>> more;
  for (int i = 0; i < 20; ++i) {
    more.push_back(std::make_unique<RawSocket>());
    ASSERT_TRUE(more.back()->connect(server.port(), from));
    EXPECT_EQ(statusOf(more.back()->readFor(20)), 0) << "admitted, not refused: " << i;
  }
  halfRequest.sendAll("st: x\r\n\r\n");
  EXPECT_EQ(statusOf(halfRequest.readFor(5000, "\r\n\r\n1.0\n")), 200) << "the request begun was not cut";

  // Eight requests begun, none idle: the ninth socket is refused.
  more.clear();
  std::vector<std::unique_ptr<RawSocket>> busy;
  for (int i = 0; i < 8; ++i) {
    busy.push_back(std::make_unique<RawSocket>());
    ASSERT_TRUE(busy.back()->connect(server.port(), "127.0.0.6"));
    busy.back()->sendAll("GET / HTTP/1.1\r\n");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // their bytes reach the server
  RawSocket over;
  ASSERT_TRUE(over.connect(server.port(), "127.0.0.6"));
  EXPECT_EQ(statusOf(over.readFor(5000)), 429);
}

// Three families of five behind one carrier address play match after match, reloading their
// pages, while a fourth party on that address opens silent sockets, kept-alive page loads and
// room connections as fast as it can. The bound on the fourth party: it holds at most the room
// connections the address may have (the room service's maxConnectionsPerAddress, 512, less the
// families' own) and never more sockets than the address's cap (1024); its idle sockets are
// closed to make room for the families' page loads, and none of the families' sockets or phones
// is refused or closed.
TEST(ServerConnections, ThreeFamiliesOnOneAddressPlayWhileAFourthPartyFloodsIt) {
  server::ServerOptions o;
  o.appVersion = "1.0";
  LiveServer server(o);
  const platform::RoomServiceConfig rooms;
  std::vector<std::unique_ptr<servertest::SocketPhone>> owned;
  std::vector<std::vector<servertest::SocketPhone*>> families(3);
  std::vector<servertest::SocketPhone*> all;
  for (int f = 0; f < 3; ++f) {
    for (int i = 0; i < 5; ++i) {
      owned.push_back(std::make_unique<servertest::SocketPhone>("F" + std::to_string(f) + "P" + std::to_string(i)));
      families[f].push_back(owned.back().get());
      all.push_back(owned.back().get());
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<int> roomWelcomed{0}, roomRefused{0}, refused429{0}, opened{0};
  const auto fourthParty = [&] {
    // It lets go of its oldest sockets, long closed by the server, to stay within the test
    // process's descriptors; the server closes them sooner than that.
    std::deque<std::unique_ptr<RawSocket>> silent, kept;
    const auto hold = [](std::deque<std::unique_ptr<RawSocket>>& held, std::unique_ptr<RawSocket> s) {
      held.push_back(std::move(s));
      if (held.size() > 1500) held.pop_front();
    };
    std::vector<std::unique_ptr<servertest::RawWebSocket>> rooms;
    while (!stop) {
      auto s = std::make_unique<RawSocket>();
      if (s->connect(server.port())) {
        ++opened;
        hold(silent, std::move(s));
      }
      if (auto k = keptAlivePageLoad(server.port())) {
        ++opened;
        hold(kept, std::move(k));
      } else {
        ++refused429;
      }
      auto ws = std::make_unique<servertest::RawWebSocket>();
      if (!ws->open(server.port())) {
        ++refused429;
        continue;
      }
      ++opened;
      ws->sendFrame(2, encoded({platform::wire::Hello{"1.0", "X"}}));
      int opcode = 0;
      std::string payload;
      if (ws->readFrame(opcode, payload, 2000) && opcode == 2) {
        ++roomWelcomed;
        rooms.push_back(std::move(ws));
      } else {
        ++roomRefused;
      }
    }
  };

  const auto loadPages = [&] {
    std::vector<std::unique_ptr<RawSocket>> loads;
    for (int i = 0; i < 15 * 7; ++i) {
      auto s = keptAlivePageLoad(server.port());
      EXPECT_TRUE(s) << "a family's page load " << i;
      if (s) loads.push_back(std::move(s));
    }
    return loads;
  };
  // The families' phones are connected when the fourth party sets off; the families play once it
  // has reached the address's caps.
  ASSERT_TRUE(servertest::connectAll(server, all));
  std::thread fourth(fourthParty);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const int socketCap = static_cast<int>(server::ServerOptions{}.maxConnectionsPerAddress);
  while ((roomRefused == 0 || opened < 3 * socketCap) && std::chrono::steady_clock::now() < deadline) {
    servertest::frames(all, [] { return false; }, 10);
  }
  EXPECT_GT(roomRefused, 0) << "the fourth party reached the room connections' cap";
  EXPECT_GE(opened, 3 * socketCap) << "the fourth party opened sockets well past the address's cap";
  auto pages = loadPages();
  for (int match = 0; match < 4; ++match) {
    SCOPED_TRACE(match);
    pages = loadPages();
    for (int f = 0; f < 3; ++f) {
      const std::string room = std::to_string(40000 + 10 * match + f);
      servertest::SocketPhone& creator = *families[f][match % 5];
      creator.client->createRoom(room, platform::RoomOptions{});
      ASSERT_TRUE(servertest::frames(all, [&] { return creator.client->inRoom(); })) << "family " << f;
      for (auto* p : families[f]) {
        if (p == &creator) continue;
        p->client->joinRoom(room);
        ASSERT_TRUE(servertest::frames(all, [&] { return p->client->inRoom(); })) << p->nickname;
      }
      EXPECT_EQ(creator.client->playerCount(), 5);
    }
    for (auto* p : all) p->client->leaveRoom();
    ASSERT_TRUE(servertest::frames(all, [&] {
      for (auto* p : all) {
        if (p->client->inRoom()) return false;
      }
      return true;
    }));
    for (auto* p : all) EXPECT_TRUE(p->client->isConnected()) << p->nickname;
    server.advance(30000);
  }
  stop = true;
  fourth.join();
  EXPECT_LE(roomWelcomed, rooms.maxConnectionsPerAddress - 15) << "its room connections are bounded";
  for (auto* p : all) {
    for (const auto& line : p->events.lines) EXPECT_NE(line.rfind("disconnected", 0), 0u) << p->nickname << ": " << line;
  }
}
