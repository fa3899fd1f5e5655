// The server's log lines: key=value or JSON, one line whatever a value holds.
#include <gtest/gtest.h>

#include "log_line.h"

namespace {

using server::formatLogLine;
using server::LogFormat;
using server::LogLevel;

constexpr std::int64_t kAt = 1798959027123;  // 2027-01-03T06:50:27.123Z

TEST(LogLine, TextIsKeyValuePairsQuotedWhereNeeded) {
  struct Case {
    const char* name;
    std::string message, value, expected;
  };
  // A value stands bare only when nothing in it could be misread: the address with its colons and
  // slashes does, while a space, a quote, a control byte, '=' or an empty value brings quotes. The
  // bell text is joined from two literals because a hex escape runs on through hex digits, and the
  // e of esc is one.
  const Case cases[] = {
      {"plain words", "listening", "http://127.0.0.1:8080/",
       "ts=2027-01-03T06:50:27.123Z level=info component=server msg=listening url=http://127.0.0.1:8080/\n"},
      {"spaces quoted", "metrics listening", "a b",
       "ts=2027-01-03T06:50:27.123Z level=info component=server msg=\"metrics listening\" url=\"a b\"\n"},
      {"a line break cannot start a forged line", "x\nts=0 level=error msg=forged", "",
       "ts=2027-01-03T06:50:27.123Z level=info component=server msg=\"x\\nts=0 level=error msg=forged\" url=\"\"\n"},
      {"quotes, backslashes and '=' escaped or quoted", "say \"hi\" \\ a=b", "k=v",
       "ts=2027-01-03T06:50:27.123Z level=info component=server msg=\"say \\\"hi\\\" \\\\ a=b\" url=\"k=v\"\n"},
      {"control bytes as hex", std::string("bell\x07") + "esc\x1b", "\t",
       "ts=2027-01-03T06:50:27.123Z level=info component=server msg=\"bell\\x07esc\\x1b\" url=\"\\t\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = formatLogLine(LogFormat::Text, kAt, LogLevel::Info, "server", c.message, {{"url", c.value}});
    EXPECT_EQ(line, c.expected);
    // The first line feed is also the last character, so there is exactly one and it ends the
    // line.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  }
}

TEST(LogLine, LevelsAndJson) {
  // The fields are optional: without them the line ends after msg.
  EXPECT_EQ(formatLogLine(LogFormat::Text, kAt, LogLevel::Warn, "room_service", "limit reached: rooms per address"),
            "ts=2027-01-03T06:50:27.123Z level=warn component=room_service msg=\"limit reached: rooms per address\"\n");
  EXPECT_EQ(formatLogLine(LogFormat::Json, kAt, LogLevel::Error, "server", "cannot listen", {{"port", "80"}}),
            "{\"ts\":\"2027-01-03T06:50:27.123Z\",\"level\":\"error\",\"component\":\"server\",\"msg\":\"cannot listen\","
            "\"port\":\"80\"}\n");
  // JSON stays one valid line: escapes for quotes and controls, UTF-8 kept, bytes that are not
  // UTF-8 replaced.
  EXPECT_EQ(formatLogLine(LogFormat::Json, kAt, LogLevel::Info, "s", std::string("a\"\n\x01") + "\xc3\xa9" + "\xff" + "\xe0\x80\x80"),
            "{\"ts\":\"2027-01-03T06:50:27.123Z\",\"level\":\"info\",\"component\":\"s\",\"msg\":\"a\\\"\\n\\u0001\xc3\xa9"
            "\\ufffd\\ufffd\\ufffd\\ufffd\"}\n");
}

TEST(LogLine, FormatNames) {
  EXPECT_EQ(server::parseLogFormat("text"), LogFormat::Text);
  EXPECT_EQ(server::parseLogFormat("json"), LogFormat::Json);
  // Names match exactly: capitals are refused, and an empty name does not fall back to a default.
  EXPECT_EQ(server::parseLogFormat("JSON"), std::nullopt);
  EXPECT_EQ(server::parseLogFormat(""), std::nullopt);
}

}  // namespace
