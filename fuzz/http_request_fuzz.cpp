// An HTTP request as pilorin-server reads it: Beast's parser with the session's limits, then the
// framing check and the mapping of the target (and Accept-Encoding) to a file under a small web
// root that has a symlink leading out of it. The raw bytes are also tried as a target on their
// own, so the path resolution sees every byte. Checked: nothing outside the root is ever served.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "http_session.h"
#include "request_framing.h"
#include "server_beast.h"
#include "static_files.h"

namespace {

namespace fs = std::filesystem;

struct WebRoot {
  fs::path base;
  std::string root;
  std::unique_ptr<server::StaticFiles> files;

  WebRoot() {
    base = fs::temp_directory_path() / ("pilorin_fuzz_root_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root" / "sub");
    std::ofstream(base / "root" / "index.html") << "index";
    std::ofstream(base / "root" / "app.js") << "js";
    std::ofstream(base / "root" / "app.js.br") << "br";
    std::ofstream(base / "root" / "app.js.gz") << "gz";
    std::ofstream(base / "root" / "sub" / "index.html") << "sub";
    std::ofstream(base / "secret.txt") << "secret";
    fs::create_symlink(base / "secret.txt", base / "root" / "link.txt");
    fs::create_symlink(base, base / "root" / "up");
    files = std::make_unique<server::StaticFiles>((base / "root").string());
    root = files->root();
  }
  ~WebRoot() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  void check(std::string_view target, std::string_view accept) const {
    const server::StaticFile f = files->resolve(target, accept);
    if (f.status != 200) return;
    if (f.path.size() <= root.size() || f.path.compare(0, root.size(), root) != 0 || f.path[root.size()] != '/') std::abort();
  }
};

const WebRoot& webRoot() {
  static const WebRoot instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WebRoot& web = webRoot();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  web.check(bytes, "br, gzip");

  namespace http = server::http;
  http::request_parser<http::string_body> parser;
  parser.header_limit(server::HttpSession::kMaxHeaderBytes);
  parser.body_limit(server::HttpSession::kMaxBodyBytes);
  parser.eager(true);
  server::beast::error_code ec;
  std::size_t used = 0;
  while (used < size && !parser.is_done()) {
    const std::size_t n = parser.put(server::asio::buffer(data + used, size - used), ec);
    if (ec == http::error::need_more) break;
    if (ec || n == 0) return 0;
    used += n;
  }
  if (!parser.is_done()) {
    parser.put_eof(ec);
    if (ec || !parser.is_done()) return 0;
  }
  const auto& req = parser.get();
  server::framingIsSound(req);
  const auto accept = req[http::field::accept_encoding];
  web.check(std::string_view(req.target().data(), req.target().size()), std::string_view(accept.data(), accept.size()));
  return 0;
}
