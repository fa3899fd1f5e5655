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
      // Both hex digits must exist: in "/a%4" the escape starts at index 2 of 4 characters, so 2 +
      // 2 >= 4 refuses it.
      if (i + 2 >= path.size()) return std::nullopt;
      const int hi = hexValue(path[i + 1]), lo = hexValue(path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The decoded character is not scanned again, so
      // "%2541" becomes the literal text "%41".
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
      escaped = true;
    }
    // Where char is signed, bytes from 0x80 up are negative and would fail the control-byte test;
    // as unsigned values they pass, which lets UTF-8 names through.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '\\') return std::nullopt;
    if (escaped && c == '/') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

// The slash test stops a sibling with the same prefix: with root "/srv/www", "/srv/www/a" passes
// and "/srv/www2/a" does not. The root itself is not under itself.
bool isUnder(const std::string& path, const std::string& root) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// "q=0", "q=0.0", "q=0.000": the coding is refused; any other weight (or none) accepts it.
bool weightIsZero(std::string_view params) {
  while (!params.empty()) {
    const std::size_t semi = params.find(';');
    std::string_view p = trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
    // Parameters other than q are skipped; if no q follows, the coding counts as accepted.
    if (p.size() < 2 || lower(p[0]) != 'q' || p[1] != '=') continue;
    p.remove_prefix(2);
    if (p.empty() || p[0] != '0') return false;
    // A nonzero digit anywhere makes the weight positive: "0.001" stops at the 1 and returns
    // false, while a bare "0" has nothing left to check.
    for (char c : p.substr(1))
      if (c != '.' && c != '0') return false;
    return true;
  }
  return false;
}

// Content codings worth a precompressed variant: text and WebAssembly.
bool compressible(std::string_view contentType) {
  // rfind with position 0 is a prefix test, so text types match with a charset parameter too; the
  // other types must match exactly.
  return contentType.rfind("text/", 0) == 0 || contentType == "application/wasm" || contentType == "image/svg+xml" ||
         contentType == "application/json" || contentType == "application/manifest+json";
}

}  // namespace

bool acceptsEncoding(std::string_view header, std::string_view coding) {
  // Cut short, a header could lose the refusal at its end ("br;q=0" read as "br"): one longer
  // than what is read gets the file as it is.
  if (header.size() > StaticFiles::kMaxAcceptBytes) return false;
  bool named = false, starred = false, starZero = false;
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    const std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const std::size_t semi = item.find(';');
    const std::string_view name = trim(item.substr(0, semi));
    const bool zero = semi != std::string_view::npos && weightIsZero(item.substr(semi + 1));
    if (equalNoCase(name, coding)) {
      if (zero) return false;  // refused by name wins over any "*"
      named = true;
    } else if (name == "*") {
      starred = true;
      starZero = zero;
    }
  }
  return named || (starred && !starZero);
}

StaticFiles::StaticFiles(const std::string& root) {
  if (root.empty()) return;
  std::error_code ec;
  const fs::path canonical = fs::canonical(root, ec);
  if (!ec && fs::is_directory(canonical, ec)) {
    root_ = canonical.string();
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  }
}

StaticFile StaticFiles::resolve(std::string_view target, std::string_view acceptEncoding) const {
  StaticFile out;
  if (target.size() > kMaxTargetBytes) {
    out.status = 414;
    return out;
  }
  if (target.empty() || target.front() != '/') {
    out.status = 400;  // absolute-form, authority-form, "*" and relative targets
    return out;
  }
  // The query is cut off before decoding, so an escaped "%3F" stays part of the file name.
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
    // Repeated, leading and trailing slashes give empty segments, which are dropped: "/a//b/"
    // yields a and b.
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
  // canonical fails on a missing path, so a missing file and one that leads outside the root give
  // the same 404.
  if (ec || !isUnder(real.string(), root_)) return out;
  std::string typeName = segments.back();
  if (fs::is_directory(real, ec)) {
    // A directory asked for without its slash is served by its index. That index can itself be a
    // symlink, so it is resolved and checked again.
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
  if (compressible(out.contentType)) {
    // Brotli before gzip: smaller for the same text. A variant must be a plain file under the
    // root like the original.
    for (const char* coding : {"br", "gzip"}) {
      const fs::path variant = fs::canonical(out.path + (coding[0] == 'b' ? ".br" : ".gz"), ec);
      if (ec || !isUnder(variant.string(), root_) || !fs::is_regular_file(variant, ec)) continue;
      // Set even when this client refuses the variant, because a cache must still know that
      // another client could get different bytes.
      out.varies = true;
      // The first accepted coding stays; without the empty test gzip would replace Brotli.
      if (out.contentEncoding.empty() && acceptsEncoding(acceptEncoding, coding)) {
        out.contentEncoding = coding;
        out.path = variant.string();
      }
    }
  }
  return out;
}

}  // namespace server
