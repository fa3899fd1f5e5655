#pragma once
#include <string>
#include <string_view>

namespace server {

// The Content-Type for a file name, by its extension (application/octet-stream if unknown).
std::string contentTypeFor(std::string_view fileName);

// The Cache-Control for a file name: pages, the version file and the service worker are
// checked on every load, so a new release shows at once; a name that carries a hash of its
// content is kept for a year; everything else for an hour.
std::string cacheControlFor(std::string_view fileName);

}  // namespace server
