/*
 * Turns one event into a finished line of text or JSON and sends it to standard error.
 * Logger::write stamps the time and calls formatLogLine, which builds the whole string before
 * anything is output. Escaping depends on the format: textValue for key=value pairs, jsonString
 * with utf8Length for JSON. Logger::lines wraps write for callers that have just a plain string.
 * The helpers append to the caller's string and share no state, so threads can format at the same
 * time.
 */
#include "log_line.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace server {

namespace {

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "info";
}

// gmtime_r fills the local utc, where gmtime would share one static buffer between the threads
// that log. 1500 ms splits into second 1 and remainder 500, printed as 1970-01-01T00:00:01.500Z.
std::string timestamp(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMs % 1000));
  return text;
}

void hexEscape(std::string& out, const char* prefix, unsigned char c, int digits) {
  char text[12];
  std::snprintf(text, sizeof text, "%s%0*x", prefix, digits, c);
  out += text;
}

// The length of the well-formed UTF-8 sequence at s[i], 0 if there is none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  // Must come before the loop reads ahead: a sequence cut off by the end of the string counts as
  // malformed, and no byte past s is touched.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  }
  // Proper continuation bytes can still spell a forbidden code point: ED A0 80 would be U+D800,
  // and E0 80 80 would be U+0000 in three bytes.
  if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;  // overlong, surrogate
  if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;  // overlong, past U+10FFFF
  return n;
}

void jsonString(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) hexEscape(out, "\\u", c, 4);
    else if (c < 0x80) out += static_cast<char>(c);
    else if (const std::size_t n = utf8Length(s, i)) {
      out.append(s.substr(i, n));
      // The loop's own ++i takes the last step: a two-byte character at 4 sets i to 5, and the
      // scan goes on at 6.
      i += n - 1;
    } else {
      out += "\\ufffd";  // not UTF-8: the line stays valid JSON
    }
  }
  out += '"';
}

void textValue(std::string& out, std::string_view s) {
  // An empty value is quoted too, so the line shows key="" and not a bare key=.
  bool plain = !s.empty();
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c >= 0x7F || c == '"' || c == '=' || c == '\\') plain = false;
  }
  if (plain) {
    out.append(s);
    return;
  }
  out += '"';
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) hexEscape(out, "\\x", c, 2);
    else out += ch;  // printable, or a byte of UTF-8 text
  }
  out += '"';
}

}  // namespace

std::optional<LogFormat> parseLogFormat(std::string_view name) {
  if (name == "text") return LogFormat::Text;
  if (name == "json") return LogFormat::Json;
  return std::nullopt;
}

std::string formatLogLine(LogFormat format, std::int64_t unixMs, LogLevel level, std::string_view component,
                          std::string_view message, std::initializer_list<LogField> fields) {
  std::string out;
  const std::string ts = timestamp(unixMs);
  if (format == LogFormat::Json) {
    out += "{\"ts\":\"" + ts + "\",\"level\":\"" + levelName(level) + "\",\"component\":";
    jsonString(out, component);
    out += ",\"msg\":";
    jsonString(out, message);
    for (const LogField& f : fields) {
      out += ',';
      jsonString(out, f.key);
      out += ':';
      jsonString(out, f.value);
    }
    out += "}\n";
    return out;
  }
  out += "ts=" + ts + " level=" + levelName(level) + " component=";
  textValue(out, component);
  out += " msg=";
  textValue(out, message);
  for (const LogField& f : fields) {
    out += ' ';
    // The key goes in unescaped, so the text format relies on LogField's rule for keys.
    out.append(f.key);
    out += '=';
    textValue(out, f.value);
  }
  out += '\n';
  return out;
}

void Logger::write(LogLevel level, std::string_view component, std::string_view message,
                   std::initializer_list<LogField> fields) const {
  if (!enabled_) return;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::cerr << formatLogLine(format_, now.count(), level, component, message, fields) << std::flush;
}

std::function<void(const std::string&)> Logger::lines(LogLevel level, std::string component, std::string prefix) const {
  // The sink holds its own copy of the logger and of both strings, so it may outlive the Logger it
  // came from. The prefix is cut only at the very start of a line; a line without it passes whole.
  return [logger = *this, level, component = std::move(component), prefix = prefix + ": "](const std::string& line) {
    const std::string_view text(line);
    logger.write(level, component, text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text);
  };
}

}  // namespace server
