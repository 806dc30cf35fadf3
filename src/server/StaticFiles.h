// The files of one folder served at "/" beside the protocol (the browser build of the
// game, `--web DIR`): "/" and a folder's "/.../" give its index.html. Each file is read
// into memory when first asked for and kept while its size and time stay the same,
// with its ETag (a hash of its bytes) and, for the kinds that shrink, its gzip form,
// sent to clients that accept it. Revalidation is cheap (If-None-Match: 304), so the
// game's files are "no-cache": a new build is picked up at the next load.
//
// Nothing outside the folder is reachable: a path with a ".." or "." segment, an empty
// segment, a segment starting with "." (hidden files), an encoded "/" or "\", a NUL or
// a backslash, or one that passes through a symbolic link, is not found (404), as is
// anything that is not a regular file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Service.h"

namespace tpserver {

class StaticFiles {
 public:
  // Throws ConfigError when `root` is not a readable folder.
  explicit StaticFiles(const std::string& root);
  ~StaticFiles();
  StaticFiles(const StaticFiles&) = delete;
  StaticFiles& operator=(const StaticFiles&) = delete;

  // The answer for a GET or HEAD of `request`; nullopt when the path names nothing
  // here, for the caller's own 404.
  std::optional<Response> Serve(const Request& request) const;

  // The file a request names, as a path relative to the folder ("index.html",
  // "icons/64.png"); nullopt for every hostile or malformed path. `rawPath` is the
  // path as sent, `path` the same percent-decoded.
  static std::optional<std::string> Relative(std::string_view rawPath, std::string_view path);
  static std::string_view MimeType(std::string_view file);
  // Whether `acceptEncoding` (an Accept-Encoding header) takes gzip.
  static bool AcceptsGzip(std::string_view acceptEncoding);

 private:
  struct Entry {
    int64_t size = -1, mtimeNs = 0;
    std::shared_ptr<const std::string> body, gzip;  // gzip: null when it would not shrink
    std::string etag;
  };
  std::optional<Entry> Load(const std::string& relative) const;

  std::string root_;
  int rootFd_ = -1;
  mutable std::mutex mutex_;
  mutable std::map<std::string, Entry> cache_;
};

}  // namespace tpserver
