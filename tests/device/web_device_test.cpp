// The browser device, against stand-ins for the browser objects it talks to.
#include "platform/device/web_device.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

namespace {

EM_JS(void, pilorin_test_install_browser, (int online), {
  globalThis.navigator = {onLine: !!online};
  globalThis.pilorinOpened = [];
  globalThis.open = function(url, target, features) {
    globalThis.pilorinOpened.push(url + ' ' + target + ' ' + features);
    return null;
  };
});

EM_JS(int, pilorin_test_opened_count, (), { return globalThis.pilorinOpened.length; });

// Copies the n-th recorded window.open call into out.
EM_JS(void, pilorin_test_opened, (int n, char* out, int cap), {
  stringToUTF8(globalThis.pilorinOpened[n], out, cap);
});

TEST(WebDevice, ReachabilityFollowsTheBrowser) {
  platform::WebDevice device;
  pilorin_test_install_browser(1);
  EXPECT_TRUE(device.isReachable());
  pilorin_test_install_browser(0);
  EXPECT_FALSE(device.isReachable());
  EXPECT_EQ(device.platformKind(), "web");
}

TEST(WebDevice, OpensAcceptedAddressesWithoutAnOpener) {
  pilorin_test_install_browser(1);
  platform::WebDevice device;
  EXPECT_TRUE(device.openUrl("https://example.org/app"));
  EXPECT_FALSE(device.openUrl("javascript:alert(1)"));
  ASSERT_EQ(pilorin_test_opened_count(), 1);
  char call[256];
  pilorin_test_opened(0, call, sizeof call);
  EXPECT_EQ(std::string(call), "https://example.org/app _blank noopener,noreferrer");
}

TEST(WebDevice, DateTextIsStable) {
  platform::WebDevice device;
  const std::string first = device.localDateText();
  const std::string second = device.localDateText();
  EXPECT_FALSE(first.empty());
  // Only a midnight between the two reads may change the text, and only once.
  if (second != first) {
    EXPECT_EQ(device.localDateText(), second);
  }
}

}  // namespace
