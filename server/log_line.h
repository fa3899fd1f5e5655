#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace server {

enum class LogLevel { Info, Warn, Error };
enum class LogFormat { Text, Json };

struct LogField {
  std::string_view key;  // the server's own names: letters, digits and '_'
  std::string value;
};

// One log line, ending in a line break: the time (UTC, milliseconds), the level, the part of the
// server it comes from, the message and the event's own fields. Text is key=value pairs, a value
// quoted when it holds a space, a quote, '=' or anything outside printable ASCII, with escapes
// for quotes, backslashes and control characters; JSON is one object. Either way a value cannot
// end the line or forge another field.
std::string formatLogLine(LogFormat format, std::int64_t unixMs, LogLevel level, std::string_view component,
                          std::string_view message, std::initializer_list<LogField> fields = {});

std::optional<LogFormat> parseLogFormat(std::string_view name);

// Writes log lines to standard error, each in one write so the lines of several threads never
// mix. Never hand it a secret: the Redis password and the rejoin tokens stay out of every field.
class Logger {
 public:
  Logger(LogFormat format, bool enabled) : format_(format), enabled_(enabled) {}
  void write(LogLevel level, std::string_view component, std::string_view message,
             std::initializer_list<LogField> fields = {}) const;
  // A sink for the parts of the server that log plain lines ("room service: limit reached: ..."):
  // each line becomes one event of `component` at `level`, its "<prefix>: " taken off.
  std::function<void(const std::string&)> lines(LogLevel level, std::string component, std::string prefix) const;

 private:
  LogFormat format_;
  bool enabled_;
};

}  // namespace server
