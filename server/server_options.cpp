/*
 * Turns the command line into a ServerOptions, starting from the defaults in its declaration.
 * parse walks the arguments once, lets the small checkers at the top judge values that have a
 * format or a range, and stops at the first bad one with an error message and no options. Rules
 * between flags are tested after the walk, so the order of the flags does not matter. A call for
 * help also returns no options, but with an empty error, which is how a caller can tell the two
 * apart.
 */
#include "server_options.h"

#include <charconv>

#include "platform/net/room_core/node_url.h"

namespace server {

namespace {

// The whole text must be one number in range, bounds included: "80x" stops short of the end, ""
// and overflow set ec, and from_chars refuses "+80" or a leading space. out can change even on
// failure (70000 for a port), so use it only after true.
bool parseNumber(const std::string& text, long long lo, long long hi, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

// Between 1 and 64 letters, digits, "-" or "_": X-Forwarded-For passes, while a space or a colon
// is refused.
bool validHeaderName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// HOST:PORT, or [IPv6]:PORT.
bool parseHostPort(const std::string& text, std::string& host, std::uint16_t& port, long long lowestPort = 1) {
  // The last colon splits host from port: "[::1]:6379" gives "::1" and 6379. "::1:6379" leaves
  // "::1" without brackets and is refused, since it could be read in two ways.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address goes in brackets
  }
  if (host.size() > 253) return false;
  // Whether char is signed or not, a byte outside ASCII fails one of the two bounds: as a negative
  // value it is below the space, as a positive one above "~".
  for (char c : host) {
    if (c <= ' ' || c > '~' || c == '[' || c == ']') return false;
  }
  long long n = 0;
  // lowestPort is 0 where a free port may be picked and 1 for an address to connect to.
  if (!parseNumber(text.substr(colon + 1), lowestPort, 65535, n)) return false;
  port = static_cast<std::uint16_t>(n);
  return true;
}

bool validNodeId(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// The page sends players to it: a web address, nothing a page could run or a header could split.
bool validStoreUrl(const std::string& url) {
  if (url.empty() || url.size() > 512) return false;
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  // Control characters, line breaks included, sort below the space and are refused with it;
  // unsigned char puts non-ASCII bytes above "~".
  for (unsigned char c : url)
    if (c <= ' ' || c > '~') return false;
  return true;
}

}  // namespace

// parse does not read this text: a new flag, or a changed default such as 15000 or 600, has to be
// written in both places.
const char* ServerOptions::usage() {
  return "usage: pilorin-server [--host ADDR] [--port N] [--web-root DIR] [--version-file FILE]\n"
         "                      [--store-url URL (the store page that \"Rate now\" opens)]\n"
         "                      [--grace-seconds N] [--match-grace-seconds N] [--idle-timeout-seconds N]\n"
         "                      [--flush-ms N]\n"
         "                      [--max-connections N] [--max-connections-per-address N]\n"
         "                      [--trust-proxy-header NAME] [--no-address-limits]\n"
         "                      [--threads N (room worker threads; default: one per core)]\n"
         "                      [--metrics-address HOST:PORT (/metrics, /healthz, /readyz; default: none)]\n"
         "                      [--log-format text|json (default text: key=value)]\n"
         "  with other nodes:   --redis HOST:PORT --node-url ws[s]://HOST:PORT/rooms [--node-id ID]\n"
         "                      [--lease-ms N (default 15000)] [--drain-seconds N (default 600)]\n"
         "                      (the Redis password, if any, in the environment variable PILORIN_REDIS_PASSWORD)\n";
}

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error) {
  ServerOptions o;
  bool nodeFlags = false;  // any of the flags that only mean something with --redis
#ifdef PILORIN_APP_VERSION
  o.appVersion = PILORIN_APP_VERSION;
#endif
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--help" || flag == "-h") {
      error = "";
      return std::nullopt;
    }
    // Handled before the value test, so it may stand last and does not swallow the argument after
    // it.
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
      // The comma operator stores the message first and then yields nullopt as the result; the
      // checks below use the same form.
      if (!parseNumber(value, 0, 65535, n)) return error = "bad port: " + value, std::nullopt;
      o.port = static_cast<std::uint16_t>(n);
    } else if (flag == "--web-root") {
      o.webRoot = value;
    } else if (flag == "--version-file") {
      o.versionFile = value;
    } else if (flag == "--store-url") {
      if (!validStoreUrl(value)) return error = "bad store url (http:// or https://, printable, at most 512 bytes): " + value, std::nullopt;
      o.storeUrl = value;
    } else if (flag == "--grace-seconds") {
      if (!parseNumber(value, 0, 3600, n)) return error = "bad grace: " + value, std::nullopt;
      // The flag takes seconds, the config milliseconds: 3600 becomes 3600000.
      o.rooms.graceMs = n * 1000;
    } else if (flag == "--match-grace-seconds") {
      if (!parseNumber(value, 0, 3600, n)) return error = "bad match grace: " + value, std::nullopt;
      o.rooms.matchGraceMs = n * 1000;
    } else if (flag == "--idle-timeout-seconds") {
      if (!parseNumber(value, 1, 3600, n)) return error = "bad idle timeout: " + value, std::nullopt;
      o.rooms.idleTimeoutMs = n * 1000;
    } else if (flag == "--flush-ms") {
      if (!parseNumber(value, 0, 50, n)) return error = "bad flush window: " + value, std::nullopt;
      o.flushMs = n;
    } else if (flag == "--max-connections") {
      // 0 means the descriptor limit in maxConnections but is refused here; leaving the flag out
      // is how to ask for it.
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
    } else if (flag == "--metrics-address") {
      if (!parseHostPort(value, o.metricsHost, o.metricsPort, 0)) return error = "bad metrics address (HOST:PORT): " + value, std::nullopt;
    } else if (flag == "--log-format") {
      const auto format = parseLogFormat(value);
      if (!format) return error = "bad log format (text or json): " + value, std::nullopt;
      o.logFormat = *format;
    } else if (flag == "--redis") {
      if (!parseHostPort(value, o.redisHost, o.redisPort)) return error = "bad Redis address (HOST:PORT): " + value, std::nullopt;
    } else if (flag == "--node-url") {
      // Noted here and judged after the loop, as --redis may still follow.
      nodeFlags = true;
      if (!platform::isNodeUrl(value)) return error = "bad node url (ws:// or wss://, at most 256 bytes): " + value, std::nullopt;
      o.nodeUrl = value;
    } else if (flag == "--node-id") {
      nodeFlags = true;
      if (!validNodeId(value)) return error = "bad node id: " + value, std::nullopt;
      o.nodeId = value;
    } else if (flag == "--lease-ms") {
      nodeFlags = true;
      if (!parseNumber(value, 100, 3600 * 1000, n)) return error = "bad lease: " + value, std::nullopt;
      o.leaseMs = n;
    } else if (flag == "--drain-seconds") {
      nodeFlags = true;
      if (!parseNumber(value, 0, 7 * 24 * 3600, n)) return error = "bad drain time: " + value, std::nullopt;
      o.drainSeconds = n;
    } else {
      error = "unknown flag " + flag;
      return std::nullopt;
    }
  }
  // Redis mode needs this node's own address, and node flags without Redis are an error rather
  // than being ignored.
  if (o.nodeMode() && o.nodeUrl.empty()) return error = "--redis needs --node-url", std::nullopt;
  if (!o.nodeMode() && nodeFlags) return error = "--node-url, --node-id, --lease-ms and --drain-seconds need --redis", std::nullopt;
  return o;
}

}  // namespace server
