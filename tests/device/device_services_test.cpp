// Which addresses the game hands to the platform: http and https only.
#include "platform/device/device_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/fake_device.h"

namespace {

// One address and the answer expected for it from both isOpenableUrl() and openUrl().
struct UrlCase {
  std::string url;
  bool opened;
};

std::vector<UrlCase> urlCases() {
  std::string longest = "https://example.org/";
  // Fills the address to exactly MaxUrlLength, so one more letter tests the first refused length.
  longest += std::string(platform::DeviceServices::MaxUrlLength - longest.size(), 'a');
  return {
      {"https://example.org/apps/pilorin", true},
      {"http://127.0.0.1:8080/version.txt", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"https://example.org?ref=menu#top", true},
      {longest, true},
      {longest + "a", false},
      {"", false},
      {"javascript:alert(1)", false},
      {"JavaScript://example.org/%0aalert(1)", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<b>hi</b>", false},
      {"intent://details#Intent;end", false},
      {"market://details?id=x", false},
      {"ftp://example.org/", false},
      {"https://", false},
      {"https:///path", false},
      {"https://?q", false},
      {"http:/example.org", false},
      {"example.org", false},
      {" https://example.org", false},
      {"https://exa mple.org", false},
      {"https://example.org/\n", false},
      {"https://example.org/\x7f", false},
      {"https://bücher.example/", false},
  };
}

TEST(DeviceOpenUrl, OnlyHttpAndHttpsAddressesAreOpened) {
  for (const UrlCase& c : urlCases()) {
    SCOPED_TRACE(c.url.substr(0, 60));
    // A new device for each case keeps the records apart, so the counts below belong to one
    // address.
    platform::FakeDevice device;
    EXPECT_EQ(platform::DeviceServices::isOpenableUrl(c.url), c.opened);
    EXPECT_EQ(device.openUrl(c.url), c.opened);
    if (c.opened) {
      EXPECT_EQ(device.openedUrls(), std::vector<std::string>{c.url});
      EXPECT_TRUE(device.logLines().empty());
    } else {
      EXPECT_TRUE(device.openedUrls().empty());
      // Asserted, not just expected, because the next line reads element 0.
      ASSERT_EQ(device.logLines().size(), 1u);
      EXPECT_NE(device.logLines()[0].find("refused to open"), std::string::npos);
    }
  }
}

TEST(DeviceOpenUrl, RefusedAddressIsLoggedOnOneShortLine) {
  platform::FakeDevice device;
  // The address carries a line break, an escape character and 5000 letters, so logging it
  // unchanged would break all three checks on the line below.
  device.openUrl("javascript:x\nforged log line\x1b[2J" + std::string(5000, 'x'));
  ASSERT_EQ(device.logLines().size(), 1u);
  const std::string& line = device.logLines()[0];
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_LT(line.size(), 300u);
}

}  // namespace
