/*
 * Shares one flock descriptor per lock file across the process, in a mutex-guarded map that counts
 * its users.
 */
#include "platform/store/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>

namespace plat {

namespace {

struct Hold {
  int fd = -1;
  int users = 0;
};

std::mutex gMutex;
std::map<std::string, Hold>& Holds() {
  static std::map<std::string, Hold> holds;
  return holds;
}

}  // namespace

ProfileLock::ProfileLock(const std::string& dir) {
  std::error_code ec;
  // Different spellings of one folder must give the same map key.
  const auto canonical = std::filesystem::weakly_canonical(dir, ec);
  path_ = ((ec ? std::filesystem::path(dir) : canonical) / "perfil.lock").string();
  std::lock_guard lock(gMutex);
  Hold& h = Holds()[path_];
  // flock would refuse a second descriptor opened here, even in the same process, so later locks
  // join the hold.
  if (h.users > 0) {
    ++h.users;
    held_ = true;
    return;
  }
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // Nowhere to keep a lock: nothing written there lasts either.
    Holds().erase(path_);
    held_ = true;
    // An empty path tells the destructor there is no count to drop, though held_ is true.
    path_.clear();
    return;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    Holds().erase(path_);
    path_.clear();
    return;
  }
  h.fd = fd;
  h.users = 1;
  held_ = true;
}

ProfileLock::~ProfileLock() {
  if (path_.empty()) return;
  std::lock_guard lock(gMutex);
  auto it = Holds().find(path_);
  // Of two users, the first to go leaves 1 and the lock stays; the second reaches 0.
  if (it == Holds().end() || --it->second.users > 0) return;
  ::close(it->second.fd);  // closing the last descriptor lets the lock go
  Holds().erase(it);
}

}  // namespace plat
