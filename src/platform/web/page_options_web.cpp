/*
 * Reads the browser's address through two JavaScript helpers and hands its query to
 * PageOptions::parse. Each string takes two calls: the first, with a null buffer, only measures it
 * in UTF-8 bytes, and the second fills a buffer of that size plus the terminator.
 */
#include <emscripten.h>

#include <string>

#include "platform/web/page_options.h"

// The UTF-8 length of location.search; with room (cap bytes with the terminator) also copies
// it into out.
EM_JS(int, pilorin_page_search, (char* out, int cap), {
  try {
    var search = String(globalThis.location.search || "");
    var length = lengthBytesUTF8(search);
    // Copies only when the text and its terminator both fit: 10 bytes need a cap of at least 11.
    if (out && length < cap) stringToUTF8(search, out, cap);
    return length;
  } catch (e) {
    return 0;
  }
});

// The same for location.origin + location.pathname.
EM_JS(int, pilorin_page_address, (char* out, int cap), {
  try {
    var address = String(globalThis.location.origin || "") + String(globalThis.location.pathname || "");
    var length = lengthBytesUTF8(address);
    if (out && length < cap) stringToUTF8(address, out, cap);
    return length;
  } catch (e) {
    return 0;
  }
});

namespace platform::web {

PageOptions PageOptions::fromPage() {
  constexpr int kMaxSearch = 8192;
  const int length = pilorin_page_search(nullptr, 0);
  if (length > kMaxSearch) {
    PageOptions options;
    options.problems.push_back("page options ignored: the address is too long");
    return options;
  }
  std::string search(static_cast<std::size_t>(length) + 1, '\0');
  pilorin_page_search(search.data(), length + 1);
  // Drops the terminator's byte, which would otherwise become part of the last option's value.
  search.resize(static_cast<std::size_t>(length));
  return parse(search);
}

std::string PageOptions::pageAddress() {
  constexpr int kMaxAddress = 2048;
  const int length = pilorin_page_address(nullptr, 0);
  // A failed read, reported as 0, and an overlong address both give the empty string.
  if (length <= 0 || length > kMaxAddress) return {};
  std::string address(static_cast<std::size_t>(length) + 1, '\0');
  pilorin_page_address(address.data(), length + 1);
  address.resize(static_cast<std::size_t>(length));
  return address;
}

}  // namespace platform::web
