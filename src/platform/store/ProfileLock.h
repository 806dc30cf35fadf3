// One running game per profile: two games writing one profile would each
// count their own games over the other's and lower its best scores. The lock
// is an advisory lock on a file in the profile's folder, let go by the system
// when the process ends however it ends.
#pragma once

#include <string>

namespace plat {

class ProfileLock {
 public:
  // Takes the profile folder `dir` for this process. Every lock of one folder
  // in one process shares one hold, so a game that reopens its own profile
  // (the tests do) is never locked out by itself.
  explicit ProfileLock(const std::string& dir);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  // False when another process holds the folder. A folder where no lock file
  // can be made (read-only) counts as held: the store then keeps nothing anyway.
  bool Held() const { return held_; }

 private:
  std::string path_;
  bool held_ = false;
};

}  // namespace plat
