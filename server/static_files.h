#pragma once
#include <string>
#include <string_view>

namespace server {

// What a request target maps to under the web root.
struct StaticFile {
  int status = 404;         // 200 when `path` names a file to send
  std::string path;         // the file, resolved (no symlink leads out of the root)
  std::string contentType;
  std::string cacheControl;
  std::string contentEncoding;  // "br" or "gzip" when `path` is a precompressed variant, else ""
  bool varies = false;          // variants exist: the answer depends on Accept-Encoding
};

// Whether an Accept-Encoding header value accepts `coding` ("br", "gzip"): named, or "*",
// with a q-value above 0. The header is untrusted: one longer than kMaxAcceptBytes accepts
// nothing (the file is served as it is).
bool acceptsEncoding(std::string_view acceptEncoding, std::string_view coding);

// Maps request targets to files under one directory and nothing outside it. The target is
// untrusted: percent escapes are decoded once; encoded slashes, backslashes, NUL and other
// control bytes, "." and ".." segments, absolute-form and over-long targets are refused, and the
// resolved file must still lie under the root after every symlink is followed.
class StaticFiles {
 public:
  static constexpr std::size_t kMaxTargetBytes = 2048;
  static constexpr std::size_t kMaxSegmentBytes = 255;
  static constexpr std::size_t kMaxAcceptBytes = 1024;

  // An empty root serves nothing (every request is 404).
  explicit StaticFiles(const std::string& root);
  // `acceptEncoding` is the request's Accept-Encoding: a precompressed sibling made at build
  // time (name.br, name.gz) is sent instead of the file when the client takes it, Brotli first.
  StaticFile resolve(std::string_view target, std::string_view acceptEncoding = {}) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;  // canonical, without a trailing slash
};

}  // namespace server
