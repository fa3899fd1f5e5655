// The phones' HTTP answer reader (the native client uses it on what a server sends back) on any
// bytes, with the stream still open and closed. Checked: a body is never longer than the limit
// the request set, and only a complete answer is a success.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/http/http_response_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kBodyLimit = 4096;
  const platform::HttpResponseReader reader(kBodyLimit);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (bool closed : {false, true}) {
    const auto response = reader.read(bytes, closed);
    if (!response) continue;
    if (response->body.size() > kBodyLimit) std::abort();
    if (!response->ok() && !response->body.empty()) std::abort();
    if (response->ok() && (response->status < 200 || response->status > 299)) std::abort();
  }
  return 0;
}
