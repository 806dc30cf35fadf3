/*
 * Serves files from one folder, with their bytes kept in memory. Serve has Relative turn the path
 * into a name below the root, Load fetch the content, its tag and any gzip copy, and then picks
 * the headers and either a 304 or a body. Load opens the file on every request and compares size
 * and modification time with the cache, so a changed file is read anew without a restart. mutex_
 * is held only around the cache lookups and stores, never while reading or compressing. nullopt at
 * any stage means there is nothing to serve.
 */
#include "StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "Config.h"

namespace tpserver {

namespace {

// Closes a descriptor when it goes.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  // A copy would close the same number twice, and by then another thread may have been given that
  // number for a file of its own.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// These endings mark formats that are compressed already. Leaving one out only wastes time, since
// Gzip throws away a result that is no smaller.
bool Shrinks(std::string_view file) {
  for (std::string_view packed : {".png", ".jpg", ".gz", ".woff2"})
    if (file.size() >= packed.size() && file.substr(file.size() - packed.size()) == packed)
      return false;
  return true;
}

std::shared_ptr<const std::string> Gzip(const std::string& in) {
  z_stream z{};
  // 15 window bits, +16: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
  // deflateBound gives the largest size the output can reach, so a single deflate call with
  // Z_FINISH is enough and no loop is needed.
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Null means "send it plain". An empty file ends here too, as the gzip header and trailer alone
  // are longer than its 0 bytes.
  if (done != Z_STREAM_END || out.size() >= in.size()) return nullptr;
  return std::make_shared<const std::string>(std::move(out));
}

// Gives 16 hex digits without quotes; Serve adds those and the "-gz" mark. The tag depends on the
// content alone, so a file rewritten with the same bytes keeps it.
std::string Etag(const std::string& body) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// Whether an If-None-Match header names `etag` (or is "*").
bool Matches(std::string_view header, std::string_view etag) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view one = header.substr(0, comma);
    while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
    while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
    // A weak tag counts as equal to the strong one, which is the comparison If-None-Match asks
    // for.
    if (one.substr(0, 2) == "W/") one.remove_prefix(2);
    if (one == "*" || one == etag) return true;
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

StaticFiles::StaticFiles(const std::string& root) : root_(root) {
  // Held open for the object's lifetime. Each lookup starts from this descriptor, so renaming the
  // folder or changing the working directory does not alter what is served.
  rootFd_ = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd_ < 0) throw ConfigError("web folder " + root + " cannot be opened as a folder");
}

StaticFiles::~StaticFiles() {
  if (rootFd_ >= 0) ::close(rootFd_);
}

// Needs both forms of the path: in the decoded one, "%2f" can no longer be told from a real slash.
std::optional<std::string> StaticFiles::Relative(std::string_view rawPath, std::string_view path) {
  // An encoded separator would make one segment of what the client calls two.
  for (std::size_t i = 0; i + 2 < rawPath.size(); ++i)
    if (rawPath[i] == '%' &&
        (rawPath[i + 1] == '2' && (rawPath[i + 2] == 'f' || rawPath[i + 2] == 'F')))
      return std::nullopt;
  for (std::size_t i = 0; i + 2 < rawPath.size(); ++i)
    if (rawPath[i] == '%' &&
        (rawPath[i + 1] == '5' && (rawPath[i + 2] == 'c' || rawPath[i + 2] == 'C')))
      return std::nullopt;
  // A zero byte would cut the name short where Load passes it to openat as a C string.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos ||
      path.find('\\') != std::string_view::npos)
    return std::nullopt;
  std::string relative(path.substr(1));
  // "/" becomes "index.html" and "/a/" becomes "a/index.html". "/a" stays "a"; if that is a
  // folder, Load refuses it.
  if (relative.empty() || relative.back() == '/') relative += "index.html";
  std::string_view rest = relative;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (segment.empty() || segment.front() == '.') return std::nullopt;  // "", ".", "..", ".git"
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return relative;
}

std::string_view StaticFiles::MimeType(std::string_view file) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const auto& [ending, type] : kTypes)
    if (file.size() >= ending.size() && file.substr(file.size() - ending.size()) == ending)
      return type;
  // Serve also sends nosniff, so a browser will not guess a type for an unlisted ending.
  return "application/octet-stream";
}

bool StaticFiles::AcceptsGzip(std::string_view header) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view one = header.substr(0, comma);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    const std::size_t semi = one.find(';');
    std::string_view name = one.substr(0, semi);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == "gzip" || name == "x-gzip" || name == "*") {
      // A weight of zero ("q=0", "q=0.000") refuses it; any other takes it.
      const std::string_view params = semi == std::string_view::npos ? "" : one.substr(semi + 1);
      const std::size_t q = params.find("q=");
      if (q == std::string_view::npos) return true;
      std::string_view weight = params.substr(q + 2);
      weight = weight.substr(0, weight.find_first_of(" ;"));
      // The weight is zero if it holds nothing but zeros and dots: "0.5" contains a 5 and accepts,
      // "0.000" does not.
      return weight.empty() || weight.find_first_not_of("0.") != std::string_view::npos;
    }
    if (comma == std::string_view::npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<StaticFiles::Entry> StaticFiles::Load(const std::string& relative) const {
  // Down the folders one at a time, refusing to follow a link at every step.
  Fd dir(::dup(rootFd_));
  std::string_view rest = relative;
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string segment(rest.substr(0, slash));
    const bool last = slash == std::string_view::npos;
    // O_NOFOLLOW guards only the last part of a path, hence one segment per call. O_NONBLOCK keeps
    // the open from hanging on a named pipe, which the S_ISREG test then turns away.
    const int fd = ::openat(dir.fd, segment.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY));
    if (fd < 0) return std::nullopt;
    Fd next(fd);
    if (last) {
      struct stat st {};
      // Asked of the open descriptor, not of the name, so the file checked is the very one read
      // below, even if the name is replaced meanwhile.
      if (::fstat(next.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
      Entry e;
      e.size = st.st_size;
      e.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      {
        std::lock_guard lock(mutex_);
        auto it = cache_.find(relative);
        if (it != cache_.end() && it->second.size == e.size && it->second.mtimeNs == e.mtimeNs)
          return it->second;
      }
      std::string body(static_cast<std::size_t>(st.st_size), '\0');
      std::size_t got = 0;
      while (got < body.size()) {
        const ssize_t n = ::read(next.fd, body.data() + got, body.size() - got);
        // read may return less than asked, hence the loop. 0 before the end means the file has
        // shrunk since fstat; giving up keeps a half-filled body out of the cache.
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
      }
      e.etag = Etag(body);
      if (Shrinks(relative)) e.gzip = Gzip(body);
      e.body = std::make_shared<const std::string>(std::move(body));
      // Locked afresh after the slow work. Two threads may load the same file at once; each
      // returns its own entry and the later one stays in the cache.
      std::lock_guard lock(mutex_);
      cache_[relative] = e;
      return e;
    }
    // `dir` takes the folder just opened, and `next` closes the previous one at the end of this
    // round.
    std::swap(dir.fd, next.fd);
    rest.remove_prefix(slash + 1);
  }
}

std::optional<Response> StaticFiles::Serve(const Request& request) const {
  const std::optional<std::string> relative = Relative(request.rawPath, request.path);
  if (!relative) return std::nullopt;
  std::optional<Entry> e = Load(*relative);
  if (!e) return std::nullopt;
  const bool gzip = e->gzip && AcceptsGzip(request.acceptEncoding);
  // The two forms differ in bytes, so each has its own tag; otherwise a cached plain copy could be
  // confirmed as the gzip one.
  const std::string etag = "\"" + e->etag + (gzip ? "-gz\"" : "\"");
  Response r;
  r.contentType = std::string(MimeType(*relative));
  r.headers.emplace_back("ETag", etag);
  r.headers.emplace_back("Cache-Control",
                         MimeType(*relative) == "image/png" ? "public, max-age=86400" : "no-cache");
  // Sent with the plain form as well, or a cache could hand that to everyone, or the gzip form to
  // a client that cannot read it.
  if (e->gzip) r.headers.emplace_back("Vary", "Accept-Encoding");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // Checked after the shared headers are set, so a 304 carries them too, but before
  // Content-Encoding and the body, which it goes without.
  if (!request.ifNoneMatch.empty() && Matches(request.ifNoneMatch, etag)) {
    r.status = 304;
    return r;
  }
  if (gzip) r.headers.emplace_back("Content-Encoding", "gzip");
  r.body = gzip ? *e->gzip : *e->body;
  return r;
}

}  // namespace tpserver
