#include "platform/device/web_device.h"

#include <emscripten.h>

#include <climits>

#include "platform/device/app_version.h"

// 1 when the browser believes it is online; 1 as well when it cannot tell.
EM_JS(int, pilorin_device_online, (), {
  try {
    var nav = globalThis.navigator;
    return !nav || nav.onLine !== false ? 1 : 0;
  } catch (e) {
    return 1;
  }
});

EM_JS(void, pilorin_device_open, (const char* url, int length), {
  try {
    globalThis.open(UTF8ToString(url, length), '_blank', 'noopener,noreferrer');
  } catch (e) {
    console.log('device: could not open a window: ' + e);
  }
});

// Writes today's local date as the browser's locale shows it; returns the bytes written.
EM_JS(int, pilorin_device_date, (char* out, int cap), {
  try {
    return stringToUTF8(new Date().toLocaleDateString(), out, cap);
  } catch (e) {
    return 0;
  }
});

EM_JS(void, pilorin_device_log, (const char* line, int length), {
  console.log(UTF8ToString(line, length));
});

// An installed app's window closes; a tab the player opened cannot be closed by script, so
// the page is told (the event 'pilorin:quit') and says goodbye itself.
EM_JS(void, pilorin_device_close, (), {
  try {
    if (globalThis.close) globalThis.close();
  } catch (e) {
  }
  try {
    globalThis.dispatchEvent(new Event('pilorin:quit'));
  } catch (e) {
  }
});

namespace platform {
namespace {

int lengthOf(std::string_view text) {
  return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
}

}  // namespace

bool WebDevice::isReachable() const { return pilorin_device_online() == 1; }

std::string WebDevice::appVersion() const { return std::string(buildAppVersion()); }

std::string WebDevice::localDateText() const {
  char text[64];
  int length = pilorin_device_date(text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::chrono::system_clock::time_point WebDevice::now() const {
  return std::chrono::system_clock::now();
}

void WebDevice::log(std::string_view line) { pilorin_device_log(line.data(), lengthOf(line)); }

void WebDevice::openCheckedUrl(std::string_view url) {
  pilorin_device_open(url.data(), lengthOf(url));
}

void WebDevice::onQuit() { pilorin_device_close(); }

}  // namespace platform
