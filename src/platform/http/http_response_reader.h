#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/http/http_response.h"

namespace platform {

// Reads an HTTP/1.x answer from the bytes received so far: status line, headers, then a body
// sized by Content-Length, sent in chunks, or running to the end of the stream. Everything in
// it is outside input: the header block, the body and each chunk are bounded.
class HttpResponseReader {
 public:
  static constexpr std::size_t MaxHeaderBytes = 16 * 1024;

  explicit HttpResponseReader(std::size_t bodyLimit) : bodyLimit_(bodyLimit) {}

  // The answer once the bytes hold all of it (or prove it bad); nothing while more is needed.
  // `closed`: the peer has ended the stream, so no more bytes come.
  std::optional<HttpResponse> read(std::string_view received, bool closed) const;

 private:
  std::size_t bodyLimit_;
};

}  // namespace platform
