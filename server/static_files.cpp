#include "static_files.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "content_type.h"

namespace server {

namespace fs = std::filesystem;

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX once. A decoded slash or backslash would change how the path splits, so it is
// refused, as are NUL and control bytes in any form.
std::optional<std::string> decodePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    bool escaped = false;
    if (c == '%') {
      if (i + 2 >= path.size()) return std::nullopt;
      const int hi = hexValue(path[i + 1]), lo = hexValue(path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
      escaped = true;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '\\') return std::nullopt;
    if (escaped && c == '/') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

bool isUnder(const std::string& path, const std::string& root) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

}  // namespace

StaticFiles::StaticFiles(const std::string& root) {
  if (root.empty()) return;
  std::error_code ec;
  const fs::path canonical = fs::canonical(root, ec);
  if (!ec && fs::is_directory(canonical, ec)) {
    root_ = canonical.string();
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  }
}

StaticFile StaticFiles::resolve(std::string_view target) const {
  StaticFile out;
  if (target.size() > kMaxTargetBytes) {
    out.status = 414;
    return out;
  }
  if (target.empty() || target.front() != '/') {
    out.status = 400;  // absolute-form, authority-form, "*" and relative targets
    return out;
  }
  const std::size_t end = target.find_first_of("?#");
  const auto decoded = decodePath(target.substr(0, end));
  if (!decoded) {
    out.status = 400;
    return out;
  }
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= decoded->size()) {
    std::size_t slash = decoded->find('/', start);
    if (slash == std::string::npos) slash = decoded->size();
    std::string segment = decoded->substr(start, slash - start);
    start = slash + 1;
    if (segment.empty()) continue;
    if (segment == "." || segment == ".." || segment.size() > kMaxSegmentBytes) {
      out.status = 400;
      return out;
    }
    segments.push_back(std::move(segment));
  }
  if (root_.empty()) return out;
  if (segments.empty() || decoded->back() == '/') segments.emplace_back("index.html");

  std::string candidate = root_;
  for (const auto& s : segments) candidate += "/" + s;
  std::error_code ec;
  fs::path real = fs::canonical(candidate, ec);
  if (ec || !isUnder(real.string(), root_)) return out;
  std::string typeName = segments.back();
  if (fs::is_directory(real, ec)) {
    real = fs::canonical(real / "index.html", ec);
    if (ec || !isUnder(real.string(), root_)) return out;
    typeName = "index.html";
  }
  if (!fs::is_regular_file(real, ec)) return out;
  out.status = 200;
  out.path = real.string();
  // Types follow the name that was asked for, so a symlinked asset keeps its meaning.
  out.contentType = contentTypeFor(typeName);
  out.cacheControl = cacheControlFor(typeName);
  return out;
}

}  // namespace server
