// Request targets to files: only what lies under the web root, whatever the target says.
#include "static_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content_type.h"

namespace {

namespace fs = std::filesystem;
using server::StaticFiles;

// root/ index.html, app.wasm, game.mjs, sub/index.html, sub/deep.svg, inside -> sub/deep.svg,
// escape -> ../secret.txt, escapedir -> .. ; and secret.txt beside the root.
class StaticFilesTest : public ::testing::Test {
 protected:
  // Builds the tree described above afresh for each test. The links get absolute targets made from
  // base, two of them pointing outside the root and one staying inside.
  StaticFilesTest() {
    // The process id keeps test runs going on at the same time out of each other's directory. A
    // leftover from an earlier process with the same id is removed first.
    base = fs::temp_directory_path() / ("pilorin_static_" + std::to_string(::getpid()));
    fs::remove_all(base);
    root = base / "root";
    fs::create_directories(root / "sub");
    write(root / "index.html");
    write(root / "app.wasm");
    write(root / "game.mjs");
    write(root / "sub" / "index.html");
    write(root / "sub" / "deep.svg");
    write(base / "secret.txt");
    fs::create_symlink(root / "sub" / "deep.svg", root / "inside.svg");
    fs::create_symlink(base / "secret.txt", root / "escape.txt");
    fs::create_symlink(base, root / "escapedir");
  }
  ~StaticFilesTest() override { fs::remove_all(base); }
  // The content is a single byte because the tests look only at status, path and headers. The
  // stream is a temporary, so the file is closed when the statement ends.
  static void write(const fs::path& p) { std::ofstream(p) << "x"; }
  fs::path base, root;
};

TEST_F(StaticFilesTest, OnlyFilesUnderTheRootAreServed) {
  const StaticFiles files(root.string());
  // The target is a std::string so that it can carry a zero byte, as one row does with an explicit
  // length of 16. A null file means that no path is expected.
  struct Case { std::string target; int status; const char* file; };
  // A target that is malformed or climbs gets 400 from its text alone, whether or not the file
  // exists: "/sub%2fdeep.svg" is refused although sub/deep.svg is there. What is missing, or leads
  // out through a link, gets 404. Ordinary escapes are decoded, so "/s%75b/" is "/sub/". The last
  // row leaves through escapedir and comes back into the root, and is served because only the
  // final place counts.
  const std::vector<Case> cases = {
      {"/", 200, "index.html"},
      {"/index.html", 200, "index.html"},
      {"/index.html?v=3#top", 200, "index.html"},
      {"/app.wasm", 200, "app.wasm"},
      {"/sub/", 200, "sub/index.html"},
      {"/sub", 200, "sub/index.html"},
      {"//sub//deep.svg", 200, "sub/deep.svg"},
      {"/s%75b/deep.svg", 200, "sub/deep.svg"},
      {"/inside.svg", 200, "sub/deep.svg"},
      {"/missing.png", 404, nullptr},
      {"/../secret.txt", 400, nullptr},
      {"/sub/../../secret.txt", 400, nullptr},
      {"/%2e%2e/secret.txt", 400, nullptr},
      {"/%2E%2E/secret.txt", 400, nullptr},
      {"/.%2e/secret.txt", 400, nullptr},
      {"/./index.html", 400, nullptr},
      {"/..%2fsecret.txt", 400, nullptr},
      {"/sub%2fdeep.svg", 400, nullptr},
      {"/sub%2Fdeep.svg", 400, nullptr},
      {"/%2fetc/passwd", 400, nullptr},
      {"/..\\secret.txt", 400, nullptr},
      {"/sub%5cdeep.svg", 400, nullptr},
      {"/index.html%00.png", 400, nullptr},
      {std::string("/index.html\0.png", 16), 400, nullptr},
      {"/index%0a.html", 400, nullptr},
      {"/bad%zzescape", 400, nullptr},
      {"/cut%2", 400, nullptr},
      {"http://127.0.0.1/index.html", 400, nullptr},
      {"index.html", 400, nullptr},
      {"*", 400, nullptr},
      {"", 400, nullptr},
      {"/" + std::string(StaticFiles::kMaxTargetBytes, 'a'), 414, nullptr},
      {"/" + std::string(StaticFiles::kMaxSegmentBytes + 1, 'a'), 400, nullptr},
      {"/escape.txt", 404, nullptr},
      {"/escapedir/secret.txt", 404, nullptr},
      {"/escapedir/root/index.html", 200, "index.html"},
  };
  // The served path has its links resolved, so the root must be resolved as well before comparing;
  // the temporary directory may itself be reached through a link. For the same reason
  // "/inside.svg" is expected as sub/deep.svg.
  const std::string realRoot = fs::canonical(root).string();
  for (const auto& c : cases) {
    const auto r = files.resolve(c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    if (c.file) {
      EXPECT_EQ(r.path, realRoot + "/" + c.file) << c.target;
    }
    // A refusal must not carry a path that a caller could open by mistake.
    if (c.status != 200) {
      EXPECT_TRUE(r.path.empty()) << c.target;
    }
  }
}

TEST_F(StaticFilesTest, NoRootServesNothing) {
  const StaticFiles none("");
  EXPECT_EQ(none.resolve("/index.html").status, 404);
  // A root that is a file counts as no root at all, and root() comes back empty.
  const StaticFiles notADir((root / "index.html").string());
  EXPECT_TRUE(notADir.root().empty());
}

TEST(AcceptEncoding, NamedOrStarredWithAWeightAboveZero) {
  struct Case {
    const char* header;
    bool br, gzip;
  };
  // Names match as whole words and in any letter case, so "brotli" is not "br". A weight of 0.000
  // refuses and 0.001 accepts. A coding's own entry goes before the star: "br;q=0, *" allows gzip
  // but not br.
  const std::vector<Case> cases = {
      {"", false, false},
      {"gzip, deflate, br", true, true},
      {"GZIP", false, true},
      {" br ;q=0.5 , gzip;q=1", true, true},
      {"br;q=0, gzip", false, true},
      {"br;q=0.000", false, false},
      {"br;q=0.001", true, false},
      {"*", true, true},
      {"*;q=0, gzip", false, true},
      {"br;q=0, *", false, true},  // refused by name, whatever "*" says
      {"brotli, xgzip", false, false},
      {"identity", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(server::acceptsEncoding(c.header, "br"), c.br) << c.header;
    EXPECT_EQ(server::acceptsEncoding(c.header, "gzip"), c.gzip) << c.header;
  }
  // The padding alone uses up the bytes that are read, so the "br" after it is out of reach.
  const std::string huge = std::string(StaticFiles::kMaxAcceptBytes, ' ') + ", br";
  EXPECT_FALSE(server::acceptsEncoding(huge, "br")) << "a header longer than what is read accepts nothing";
  // A refusal straddling the last byte read: "br;q" is all that fits, and must not read as "br".
  for (std::size_t at = StaticFiles::kMaxAcceptBytes - 6; at <= StaticFiles::kMaxAcceptBytes; ++at) {
    std::string straddling = "gzip;q=0, x";
    // Pads with x so that "br;q=0" begins exactly at byte `at`: 11 bytes of start, at - 13 of
    // filling and 2 for the comma and space. The loop thus moves from an entry that just fits, six
    // bytes before the limit, to one that lies wholly beyond it.
    straddling += std::string(at - straddling.size() - 2, 'x') + ", br;q=0";
    EXPECT_FALSE(server::acceptsEncoding(straddling, "br")) << "br;q=0 from byte " << at;
    EXPECT_FALSE(server::acceptsEncoding(straddling, "gzip")) << "br;q=0 from byte " << at;
  }
  // The four bytes of ", br" bring this to exactly kMaxAcceptBytes, the counterpart of the refused
  // header above.
  const std::string longest = std::string(StaticFiles::kMaxAcceptBytes - 4, ' ') + ", br";
  EXPECT_TRUE(server::acceptsEncoding(longest, "br")) << "a header of the most that is read is read whole";
}

TEST_F(StaticFilesTest, PrecompressedVariantsGoToClientsThatTakeThem) {
  write(root / "app.wasm.br");
  write(root / "app.wasm.gz");
  write(root / "game.mjs.gz");
  write(root / "sound.wav");
  write(root / "sound.wav.gz");  // not a compressible type: never chosen
  fs::create_symlink(base / "secret.txt", root / "index.html.gz");  // a variant that leads out
  // Made after the variants are written, so they are in place whenever the server looks for them.
  const StaticFiles files(root.string());
  struct Case {
    const char* target;
    const char* accept;
    const char* file;  // under the root
    const char* coding;
    bool varies;
  };
  // Brotli goes before gzip when the client takes both and both files exist. The plain app.wasm
  // still varies, because another client would get different bytes for the same target. "/" does
  // not: its only variant is a link that leads out of the root and is treated as absent.
  const std::vector<Case> cases = {
      {"/app.wasm", "gzip, deflate, br", "app.wasm.br", "br", true},
      {"/app.wasm", "gzip", "app.wasm.gz", "gzip", true},
      {"/app.wasm", "br;q=0, gzip", "app.wasm.gz", "gzip", true},
      {"/app.wasm", "", "app.wasm", "", true},
      {"/game.mjs", "br, gzip", "game.mjs.gz", "gzip", true},
      {"/sub/deep.svg", "br, gzip", "sub/deep.svg", "", false},
      {"/sound.wav", "gzip", "sound.wav", "", false},
      {"/", "gzip", "index.html", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " with " + c.accept);
    const auto f = files.resolve(c.target, c.accept);
    ASSERT_EQ(f.status, 200);
    EXPECT_EQ(f.path, fs::canonical(root / c.file).string());
    EXPECT_EQ(f.contentEncoding, c.coding);
    EXPECT_EQ(f.varies, c.varies);
    // The type must come from the requested name, or app.wasm.br would lose application/wasm. For
    // "/" the character after the slash is the terminating zero, so index.html is used as the
    // name.
    EXPECT_EQ(f.contentType, server::contentTypeFor(c.target[1] ? c.target : "index.html")) << "the type of what was asked for";
  }
}

TEST(ContentTypes, ByExtension) {
  struct Case { const char* name; const char* type; const char* cache; };
  // The year-long rows need a part between two dots made of at least eight lowercase hex digits.
  // "main.0123abc.mjs" has only seven, "main.0123ABCD.mjs" is in capitals, and "0123abcd.mjs" has
  // its digits at the start of the name, so those three stay at one hour. Extensions, unlike the
  // hash, match in any case, as style.CSS shows.
  const std::vector<Case> cases = {
      {"index.html", "text/html; charset=utf-8", "no-cache"},
      {"pilorin.wasm", "application/wasm", "public, max-age=3600"},
      {"pilorin.js", "text/javascript; charset=utf-8", "public, max-age=3600"},
      {"net_socket.mjs", "text/javascript; charset=utf-8", "public, max-age=3600"},
      {"style.CSS", "text/css; charset=utf-8", "public, max-age=3600"},
      {"cards/AH.svg", "image/svg+xml", "public, max-age=3600"},
      {"put.wav", "audio/wav", "public, max-age=3600"},
      {"music.opus", "audio/ogg", "public, max-age=3600"},
      {"icon.png", "image/png", "public, max-age=3600"},
      {"manifest.webmanifest", "application/manifest+json", "no-cache"},
      {"data.json", "application/json", "public, max-age=3600"},
      {"version.txt", "text/plain; charset=utf-8", "no-cache"},
      {"blob", "application/octet-stream", "public, max-age=3600"},
      // Content-hashed names are kept for a year; the service worker is checked every load.
      {"main.0123abcd.mjs", "text/javascript; charset=utf-8", "public, max-age=31536000, immutable"},
      {"art/card_2C.89abcdef01.svg", "image/svg+xml", "public, max-age=31536000, immutable"},
      {"main.0123ABCD.mjs", "text/javascript; charset=utf-8", "public, max-age=3600"},
      {"main.0123abc.mjs", "text/javascript; charset=utf-8", "public, max-age=3600"},
      {"0123abcd.mjs", "text/javascript; charset=utf-8", "public, max-age=3600"},
      {"sw.js", "text/javascript; charset=utf-8", "no-cache"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(server::contentTypeFor(c.name), c.type) << c.name;
    EXPECT_EQ(server::cacheControlFor(c.name), c.cache) << c.name;
  }
}

}  // namespace
