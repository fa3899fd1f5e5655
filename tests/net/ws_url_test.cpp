// WebSocket addresses: what the native client connects to and what a redirect may name.
#include <gtest/gtest.h>

#include "platform/net/client/ws_url.h"

namespace {

using platform::WsUrl;

// Each row gives an address and the parts it must split into. A missing port becomes the scheme's
// default, 80 for ws and 443 for wss, and a missing path becomes "/". A query stays part of the
// path, and an IPv6 host loses its brackets.
TEST(WsUrl, SplitsPlainAndSecureAddresses) {
  struct Case {
    const char* url;
    bool secure;
    const char* host;
    const char* port;
    const char* path;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:8080/rooms", false, "127.0.0.1", "8080", "/rooms"},
      {"ws://play.example", false, "play.example", "80", "/"},
      {"wss://play.example/rooms", true, "play.example", "443", "/rooms"},
      {"wss://node-2.play.example:9443/rooms?v=1", true, "node-2.play.example", "9443", "/rooms?v=1"},
      {"ws://[::1]:8081/rooms", false, "::1", "8081", "/rooms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto url = WsUrl::parse(c.url);
    // Stops the test before url is read, since an empty optional has no value behind it.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->secure, c.secure);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
  }
}

// Near misses, mostly with one thing wrong each. The scheme must be in lower case, 65536 is one
// above the highest port, and "8o" ends in a letter.
TEST(WsUrl, RefusesWhatIsNotAWebSocketAddress) {
  for (const char* url : {"", "rooms", "/rooms", "http://play.example/rooms", "WS://play.example/rooms", "ws://",
                          "wss:///rooms", "ws://:8080/rooms", "ws://play.example:/rooms", "ws://play.example:65536/",
                          "ws://play.example:123456/", "ws://play.example:8o/", "ws://user@play.example/",
                          "ws://play example/", "ws://play.example/a b", "ws://play.example/\x7f", "ws://[::1/rooms",
                          "ws://[::1]x/rooms", "ws://pl\xc3\xa4y.example/"}) {
    EXPECT_FALSE(WsUrl::parse(url).has_value()) << url;
  }
}

}  // namespace
