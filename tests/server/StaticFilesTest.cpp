// The folder served at "/" (--web): what it answers for the game's files, and that no
// path reaches anything outside the folder or past a symbolic link.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <fstream>

#include "Config.h"
#include "Query.h"
#include "Service.h"
#include "StaticFiles.h"
#include "Store.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

namespace fs = std::filesystem;

// Makes missing parent folders first. An existing file is replaced, and the temporary stream is
// closed by the end of the statement, so the next request meets the whole new text.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Unpacks one gzip stream of at most 1 MiB of text; trespicos.js, the one unpacked here, is 16 +
// 4000 = 4016 bytes.
std::string Gunzip(const std::string& in) {
  z_stream z{};
  // Window bits 15 plus 16 make zlib accept only the gzip wrapper, so a bare deflate or zlib body
  // does not pass for gzip.
  inflateInit2(&z, 15 + 16);
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// Names compare by exact case and the first match wins; a missing header reads as empty, which the
// tests below rely on.
std::string Header(const Response& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return {};
}

// A web folder with the game's kinds of files, a secret beside it, and links out of it.
class StaticFilesTest : public ::testing::Test {
 protected:
  StaticFilesTest() {
    // One level below the temporary folder, so that a single ".." would reach secret.txt.
    web_ = dir_.path() / "www";
    Write(web_ / "index.html", "<!doctype html><title>Tres Picos</title>" + std::string(2000, ' '));
    Write(web_ / "trespicos.js", "var Module = {};" + std::string(4000, ';'));
    // The length is given because the text starts with a NUL, which would end a C string at once.
    // 4 + 100 bytes make the 104 that the HEAD test expects.
    Write(web_ / "trespicos.wasm", std::string("\0asm", 4) + std::string(100, '\x01'));
    Write(web_ / "trespicos.data", std::string(300, 'd'));
    Write(web_ / "trespicos.webmanifest", "{\"name\": \"Tres Picos\"}");
    Write(web_ / "icons" / "64.png", "\x89PNG not really");
    Write(web_ / "juego" / "index.html", "<p>inner</p>");
    Write(web_ / ".hidden", "hidden");
    Write(dir_.path() / "secret.txt", "the server's own secret");
    // A link to a file and one to a folder: /secret.txt and /up/secret.txt hold no dots, so
    // refusing ".." is not enough to stop them.
    fs::create_symlink(dir_.path() / "secret.txt", web_ / "secret.txt");
    fs::create_directory_symlink(dir_.path(), web_ / "up");
    fs::create_directory(web_ / "a-folder");
  }

  // Hands the request straight to Handle, the path both decoded and as sent, so no HTTP client can
  // tidy ".." or "//" on the way. `raw` must be decodable, since PercentDecode's result is
  // dereferenced.
  Response Get(const std::string& raw, const std::string& encoding = "",
               const std::string& etag = "", bool head = false) {
    const std::string path = *PercentDecode(raw);
    Request r{path, "", "", "127.0.0.1", head, raw, encoding, etag};
    return service().Handle(r);
  }

  // Built on the first request, so a test can add files before it, and one that never calls Get
  // leaves scores.db for a server process to open.
  Service& service() {
    if (!service_) {
      config_.webDir = web_.string();
      config_.rateLimit = 0;
      store_ = MakeStore(dir_.File("scores.db"), false, 1);
      store_->Open();
      service_ = std::make_unique<Service>(config_, *store_);
    }
    return *service_;
  }

  // Members are destroyed in reverse order: the service before the store it was given, and the
  // folder last, after the store whose database lies in it.
  tptest::TempDir dir_;
  fs::path web_;
  Config config_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Service> service_;
};

TEST_F(StaticFilesTest, HostilePathsAreNotFound) {
  // Some of these, such as /juego/../index.html, would resolve to a real file inside the folder
  // and must still get 404. The encoded forms must fare no better once decoded, and %00 must not
  // cut a name short so that index.html is served.
  const char* hostile[] = {
      "/../secret.txt",
      "/..",
      "/%2e%2e/secret.txt",
      "/juego/../../secret.txt",
      "/juego/../index.html",
      "/./index.html",
      "/%2E/index.html",
      "//index.html",
      "/juego//index.html",
      "/up/secret.txt",
      "/secret.txt",
      "/up",
      "/..%2fsecret.txt",
      "/juego%2F..%2F..%2Fsecret.txt",
      "/%2fetc/passwd",
      "/juego%5c..%5csecret.txt",
      "/..\\secret.txt",
      "/index.html%00.png",
      "/.hidden",
      "/%2ehidden",
      "/a-folder",
      "/icons",
      "/missing.js",
      "/etc/passwd",
      "/index.html/",
      "/trespicos.js/x",
  };
  for (const char* raw : hostile) {
    const Response r = Get(raw);
    EXPECT_EQ(r.status, 404) << raw;
    // Several of these paths contain the word themselves, so this also fails if the 404 body
    // repeats the path.
    EXPECT_EQ(r.body.find("secret"), std::string::npos) << raw;
  }
}

TEST_F(StaticFilesTest, GameFilesComeWithTheirTypes) {
  const std::pair<const char*, const char*> cases[] = {
      {"/", "text/html; charset=utf-8"},
      {"/index.html", "text/html; charset=utf-8"},
      {"/juego/", "text/html; charset=utf-8"},
      {"/trespicos.js", "text/javascript; charset=utf-8"},
      {"/trespicos.wasm", "application/wasm"},
      {"/trespicos.data", "application/octet-stream"},
      {"/trespicos.webmanifest", "application/manifest+json"},
      {"/icons/64.png", "image/png"},
      {"/%74respicos.js", "text/javascript; charset=utf-8"},  // an encoded letter is the letter
  };
  for (const auto& [path, type] : cases) {
    const Response r = Get(path);
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_EQ(r.contentType, type) << path;
    EXPECT_FALSE(Header(r, "ETag").empty()) << path;
    EXPECT_FALSE(Header(r, "Cache-Control").empty()) << path;
  }
  EXPECT_EQ(Get("/juego/").body, "<p>inner</p>");
  EXPECT_EQ(Get("/trespicos.wasm").body.substr(0, 4), std::string("\0asm", 4));
}

TEST_F(StaticFilesTest, GzipOnlyWhenAcceptedAndWorthIt) {
  const Response plain = Get("/trespicos.js");
  const Response packed = Get("/trespicos.js", "br, gzip;q=0.8");
  EXPECT_EQ(Header(plain, "Content-Encoding"), "");
  EXPECT_EQ(Header(packed, "Content-Encoding"), "gzip");
  EXPECT_LT(packed.body.size(), plain.body.size());
  EXPECT_EQ(Gunzip(packed.body), plain.body);
  // The two forms are different bytes, so a shared tag would let a cache confirm the wrong one.
  EXPECT_NE(Header(plain, "ETag"), Header(packed, "ETag"));
  EXPECT_EQ(Header(packed, "Vary"), "Accept-Encoding");
  // A weight of zero is a refusal however it is written, and accepting deflate alone does not
  // bring gzip.
  for (const char* refused : {"gzip;q=0", "identity", "gzip; q=0.000", "deflate"})
    EXPECT_EQ(Header(Get("/trespicos.js", refused), "Content-Encoding"), "") << refused;
  for (const char* taken : {"gzip", "*", "x-gzip", "deflate, gzip;q=1.0", "gzip;q=0.5"})
    EXPECT_EQ(Header(Get("/trespicos.js", taken), "Content-Encoding"), "gzip") << taken;
  // Pictures are packed already.
  EXPECT_EQ(Header(Get("/icons/64.png", "gzip"), "Content-Encoding"), "");
}

TEST_F(StaticFilesTest, AKnownEtagIsNotModifiedUntilTheFileChanges) {
  const std::string etag = Header(Get("/trespicos.data"), "ETag");
  // The header may carry one tag, a list, a weak form (W/) or *, and each of them has to match.
  for (const std::string& sent : {etag, "\"other\", " + etag, "W/" + etag, std::string("*")}) {
    const Response again = Get("/trespicos.data", "", sent);
    EXPECT_EQ(again.status, 304) << sent;
    EXPECT_TRUE(again.body.empty()) << sent;
  }
  EXPECT_EQ(Get("/trespicos.data", "", "\"other\"").status, 200);
  // The length goes from 300 to 301 along with the text, so the files differ in size even if both
  // writes fall on one clock tick.
  Write(web_ / "trespicos.data", std::string(301, 'e'));  // a new build
  const Response changed = Get("/trespicos.data", "", etag);
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, std::string(301, 'e'));
  EXPECT_NE(Header(changed, "ETag"), etag);
}

TEST_F(StaticFilesTest, TheProtocolStillComesFirst) {
  // A file named like a protocol path never hides the protocol.
  Write(web_ / "healthz", "not the health check");
  EXPECT_NE(Get("/healthz").body, "not the health check");
  EXPECT_EQ(Get("/records/trespicos/").contentType, "text/html; charset=utf-8");
  EXPECT_NE(Get("/records/trespicos/").body.find('<'), std::string::npos);
}

TEST_F(StaticFilesTest, ServedByTheBinaryWithHeadAndGzip) {
  // The fixture's own service is never built here, so the child process alone opens scores.db.
  tptest::ServerProcess server({"--db", dir_.File("scores.db"), "--web", web_.string()});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  httplib::Client client("127.0.0.1", server.port());
  // The client would otherwise unpack the body itself and leave Gunzip nothing to check.
  client.set_decompress(false);
  auto get = client.Get("/trespicos.js", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 200);
  EXPECT_EQ(get->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(Gunzip(get->body).substr(0, 16), "var Module = {};");
  auto head = client.Head("/trespicos.wasm");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(head->get_header_value("Content-Length"), "104");
  EXPECT_TRUE(head->body.empty());
  auto out = client.Get("/up/secret.txt");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 404);
}

TEST(StaticFilesConfig, AFolderThatIsNotThereIsRefused) {
  Config c;
  c.webDir = "/no/such/folder/anywhere";
  EXPECT_THROW(ValidateConfig(c), ConfigError);
  tptest::TempDir dir;
  // The path goes in as a quoted TOML string and must come back unchanged.
  Write(dir.path() / "server.toml", "[server]\nweb = \"" + dir.path().string() + "\"\n");
  EXPECT_EQ(LoadConfigFile(dir.File("server.toml")).webDir, dir.path().string());
}

}  // namespace
}  // namespace tpserver
