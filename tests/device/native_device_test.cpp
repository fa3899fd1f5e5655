// The device of native tools: real clock, stderr log.
#include "platform/device/native_device.h"

#include <gtest/gtest.h>

namespace {

TEST(NativeDevice, DateTextIsStableWithinADay) {
  platform::NativeDevice device;
  const std::string first = device.localDateText();
  const std::string second = device.localDateText();
  EXPECT_FALSE(first.empty());
  // Only a midnight between the two reads may change the text, and only once.
  if (second != first) {
    EXPECT_EQ(device.localDateText(), second);
  }
  EXPECT_EQ(device.platformKind(), "native");
}

TEST(NativeDevice, LogAndRefusalGoToStderr) {
  platform::NativeDevice device;
  testing::internal::CaptureStderr();
  device.log("hello from the game");
  EXPECT_FALSE(device.openUrl("file:///etc/passwd"));
  EXPECT_TRUE(device.openUrl("https://example.org/"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("hello from the game\n"), std::string::npos) << err;
  EXPECT_NE(err.find("refused to open \"file:///etc/passwd\""), std::string::npos) << err;
  EXPECT_NE(err.find("open https://example.org/"), std::string::npos) << err;
}

}  // namespace
