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
};

// Maps request targets to files under one directory and nothing outside it. The target is
// untrusted: percent escapes are decoded once; encoded slashes, backslashes, NUL and other
// control bytes, "." and ".." segments, absolute-form and over-long targets are refused, and the
// resolved file must still lie under the root after every symlink is followed.
class StaticFiles {
 public:
  static constexpr std::size_t kMaxTargetBytes = 2048;
  static constexpr std::size_t kMaxSegmentBytes = 255;

  // An empty root serves nothing (every request is 404).
  explicit StaticFiles(const std::string& root);
  StaticFile resolve(std::string_view target) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;  // canonical, without a trailing slash
};

}  // namespace server
