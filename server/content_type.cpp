/*
 * Derives response headers from a file's name alone; the file is never opened. Both public
 * functions compare the lowercased extension, and the cache rule also looks at the last path
 * component, for fixed names and for a hash.
 */
#include "content_type.h"

#include <cctype>

namespace server {

namespace {

// The directory is cut off first, so "v1.2/README" has no extension, and "app.JS" gives "js".
// Without a dot the result is empty, which matches no known type.
std::string extensionOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

std::string contentTypeFor(std::string_view fileName) {
  const std::string ext = extensionOf(fileName);
  if (ext == "html" || ext == "htm") return "text/html; charset=utf-8";
  if (ext == "js" || ext == "mjs") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "wasm") return "application/wasm";
  if (ext == "json") return "application/json";
  if (ext == "webmanifest") return "application/manifest+json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "wav") return "audio/wav";
  if (ext == "opus" || ext == "ogg") return "audio/ogg";
  if (ext == "txt") return "text/plain; charset=utf-8";
  if (ext == "ico") return "image/x-icon";
  return "application/octet-stream";
}

namespace {

// "name.0123abcd.ext": a name that carries a hash of its content (8 to 16 lowercase hex digits
// between two dots), so a new content is a new name.
bool contentHashed(std::string_view base) {
  // In "app.0123abcd.js" the dots are at 3 and 12, so the hash is the 8 characters from 4. A last
  // dot at 0 is refused first, because last - 1 would wrap round and search the whole name.
  const std::size_t last = base.rfind('.');
  if (last == std::string_view::npos || last == 0) return false;
  const std::size_t prev = base.rfind('.', last - 1);
  if (prev == std::string_view::npos) return false;
  const std::string_view hash = base.substr(prev + 1, last - prev - 1);
  if (hash.size() < 8 || hash.size() > 16) return false;
  for (char c : hash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string cacheControlFor(std::string_view fileName) {
  const std::string ext = extensionOf(fileName);
  const std::size_t slash = fileName.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  // Tested before the hash, so a page with a hash in its name is still checked on every load.
  if (ext == "html" || ext == "htm" || ext == "webmanifest" || base == "version.txt" || base == "sw.js") return "no-cache";
  if (contentHashed(base)) return "public, max-age=31536000, immutable";
  return "public, max-age=3600";
}

}  // namespace server
