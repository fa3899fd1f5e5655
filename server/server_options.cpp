#include "server_options.h"

#include <charconv>

namespace server {

namespace {

bool parseNumber(const std::string& text, long long lo, long long hi, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

bool validHeaderName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

const char* ServerOptions::usage() {
  return "usage: pilorin-server [--host ADDR] [--port N] [--web-root DIR] [--version-file FILE]\n"
         "                      [--grace-seconds N] [--idle-timeout-seconds N] [--flush-ms N]\n"
         "                      [--max-connections N] [--max-connections-per-address N]\n"
         "                      [--trust-proxy-header NAME] [--no-address-limits]\n"
         "                      [--threads N (room worker threads; default: one per core)]\n";
}

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error) {
  ServerOptions o;
#ifdef PILORIN_APP_VERSION
  o.appVersion = PILORIN_APP_VERSION;
#endif
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      error = "";
      return std::nullopt;
    }
    if (flag == "--no-address-limits") {
      o.addressLimits = false;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "missing value for " + flag;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    long long n = 0;
    if (flag == "--host") {
      o.host = value;
    } else if (flag == "--port") {
      if (!parseNumber(value, 0, 65535, n)) return error = "bad port: " + value, std::nullopt;
      o.port = static_cast<std::uint16_t>(n);
    } else if (flag == "--web-root") {
      o.webRoot = value;
    } else if (flag == "--version-file") {
      o.versionFile = value;
    } else if (flag == "--grace-seconds") {
      if (!parseNumber(value, 0, 3600, n)) return error = "bad grace: " + value, std::nullopt;
      o.rooms.graceMs = n * 1000;
    } else if (flag == "--idle-timeout-seconds") {
      if (!parseNumber(value, 1, 3600, n)) return error = "bad idle timeout: " + value, std::nullopt;
      o.rooms.idleTimeoutMs = n * 1000;
    } else if (flag == "--flush-ms") {
      if (!parseNumber(value, 0, 50, n)) return error = "bad flush window: " + value, std::nullopt;
      o.flushMs = n;
    } else if (flag == "--max-connections") {
      if (!parseNumber(value, 1, 10000000, n)) return error = "bad connection limit: " + value, std::nullopt;
      o.maxConnections = static_cast<std::size_t>(n);
    } else if (flag == "--max-connections-per-address") {
      if (!parseNumber(value, 1, 10000000, n)) return error = "bad connection limit: " + value, std::nullopt;
      o.maxConnectionsPerAddress = static_cast<std::size_t>(n);
    } else if (flag == "--trust-proxy-header") {
      if (!validHeaderName(value)) return error = "bad header name: " + value, std::nullopt;
      o.trustProxyHeader = value;
    } else if (flag == "--threads") {
      if (!parseNumber(value, 1, 256, n)) return error = "bad thread count: " + value, std::nullopt;
      o.threads = static_cast<int>(n);
    } else {
      error = "unknown flag " + flag;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace server
