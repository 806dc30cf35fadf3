/*
 * Drives SqliteStore through real files, with damage, lost write access, locks, a full disk and a
 * killed writer produced for real. A store is closed by leaving its block or resetting its
 * pointer, and opening another on the same path tells what reached the file from what lived only
 * in memory. Where a message is expected, stderr is captured around the constructor and its lines
 * counted, so one too many fails like one missing. Passing troubles share one sequence: place,
 * write the profile, make the trouble, read, undo, reopen. Helper processes report through pipes,
 * so the order of waits and closes matters.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "CarpetaProtegida.h"
#include "platform/store/ProfileLock.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;
using plat::SqliteStore;

namespace {

// Declared ahead of its definition because the fixture's TearDown has to release it.
extern std::unique_ptr<CarpetaProtegida> g_carpeta;

// Gives a test its own empty folder and a store path inside it that does not exist yet, so no test
// sees another's profile.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable string; afterwards
    // it holds the real folder name.
    std::string tmpl = (fs::path(::testing::TempDir()) / "store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "profile.db").string();
  }
  void TearDown() override {
    // The protected folder lies inside dir_, so it is let go before the tree around it is removed.
    g_carpeta.reset();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Finds set-aside files by prefix: rfind with position 0 can only match at the start of the
  // name, so profile.db itself is not counted.
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("profile.db.bad-", 0) == 0) out.push_back(e.path());
    return out;
  }
  void WriteFile(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
  static int Lines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
  }

  fs::path dir_;
  std::string path_;
};

using Value = std::variant<int, std::string>;
// The alternative held by the variant picks the setter when writing and the expectations when
// reading back.
struct RoundTrip {
  std::string key;
  Value value;
};

// Keys and values that would break a store built from strings, and the
// extremes of both kinds.
const std::vector<RoundTrip> kRoundTrips = {
    {"version", 2},
    {"record1-0", 123456},
    {"negativo", -40},
    {"max", INT_MAX},
    {"min", INT_MIN},
    {"cero", 0},
    {"nombre", std::string("Peña Ñandú")},
    {"vacio", std::string("")},
    {"emoji", std::string("\xF0\x9F\x83\x8F joker")},
    {"comillas", std::string("a'b\"c; DROP TABLE settings; --")},
    {"nul", std::string("antes\0despues", 13)},
    {"k'; DELETE FROM settings; --", 9},
    {"Videos", 3},
    {"videos", 4},  // keys are case-sensitive
    {"largo", std::string(100000, 'x')},
};

// The first store is destroyed at the end of its block, so the second one can only get the values
// from the file.
TEST_F(StoreTest, ValuesSurviveReopenWithTheirKind) {
  {
    SqliteStore s(path_);
    ASSERT_TRUE(s.Writable());
    for (auto& rt : kRoundTrips) {
      if (auto* i = std::get_if<int>(&rt.value))
        s.SetInt(rt.key, *i);
      else
        s.SetString(rt.key, std::get<std::string>(rt.value));
    }
  }
  SqliteStore s(path_);
  for (auto& rt : kRoundTrips) {
    SCOPED_TRACE(rt.key);
    // Checked before the values because a stored 0 or empty string reads the same as a missing
    // key.
    ASSERT_TRUE(s.HasKey(rt.key));
    if (auto* i = std::get_if<int>(&rt.value)) {
      EXPECT_EQ(s.GetInt(rt.key), *i);
      // Reading across kinds is defined: an int reads as its decimal text, -40 as "-40", while a
      // text reads as the int 0.
      EXPECT_EQ(s.GetString(rt.key), std::to_string(*i));
    } else {
      // Compares whole strings, length included: "nul" is 13 bytes with a zero byte at index 5,
      // and a value cut at that byte would come back as "antes".
      EXPECT_EQ(s.GetString(rt.key), std::get<std::string>(rt.value));
      EXPECT_EQ(s.GetInt(rt.key), 0);
    }
  }
  // An exact count also shows that "Videos" and "videos" stayed two entries and that the keys and
  // values holding SQL text were stored as data, not run.
  EXPECT_EQ(s.All().size(), kRoundTrips.size());
}

TEST_F(StoreTest, MissingKeyReadsAsZeroAndEmpty) {
  SqliteStore s(path_);
  s.SetInt("otra", 5);
  EXPECT_FALSE(s.HasKey("nombre"));
  EXPECT_EQ(s.GetInt("nombre"), 0);
  EXPECT_EQ(s.GetString("nombre"), "");
  // An empty key and one differing only in case must both miss, although "otra" is present.
  EXPECT_FALSE(s.HasKey(""));
  EXPECT_FALSE(s.HasKey("Otra"));
}

// A key holds one value of one kind: writing the other kind leaves no trace of the old one, so the
// text "siete" reads as int 0 and not as the earlier 7.
TEST_F(StoreTest, WritingTheOtherKindReplacesTheValue) {
  SqliteStore s(path_);
  s.SetInt("k", 7);
  s.SetString("k", "siete");
  EXPECT_EQ(s.GetInt("k"), 0);
  EXPECT_EQ(s.GetString("k"), "siete");
  s.SetInt("k", 8);
  EXPECT_EQ(s.GetInt("k"), 8);
  EXPECT_EQ(s.GetString("k"), "8");
  // A store keeping one row per kind would list two entries here.
  ASSERT_EQ(s.All().size(), 1u);
  EXPECT_TRUE(s.All()[0].isInt);
}

TEST_F(StoreTest, AllListsEveryEntryOrderedByKey) {
  SqliteStore s(path_);
  s.SetString("nombre", "Ana");
  s.SetInt("Videos", 2);
  s.SetInt("banner", 1);
  auto all = s.All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].key, "Videos");  // byte order: capitals first
  EXPECT_TRUE(all[0].isInt);
  EXPECT_EQ(all[0].intValue, 2);
  EXPECT_EQ(all[1].key, "banner");
  EXPECT_EQ(all[2].key, "nombre");
  EXPECT_FALSE(all[2].isInt);
  EXPECT_EQ(all[2].text, "Ana");
}

TEST_F(StoreTest, DeleteAllErasesEverythingForGood) {
  {
    SqliteStore s(path_);
    s.SetInt("politica", 1);
    s.SetString("id", "ABC");
    s.DeleteAll();
    EXPECT_TRUE(s.All().empty());
    EXPECT_FALSE(s.HasKey("politica"));
    // The write after the wipe must land in a working table; on reopening it has to be the only
    // entry, which also shows the two erased keys did not come back.
    s.SetInt("version", 2);  // still usable afterwards
  }
  SqliteStore s(path_);
  ASSERT_EQ(s.All().size(), 1u);
  EXPECT_EQ(s.GetInt("version"), 2);
}

// Three kinds of damage must end alike: one line of log, the bad file kept byte for byte under a
// new name, and an empty writable store in its place.
TEST_F(StoreTest, UnreadableFilesAreSetAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A real database with its pages overwritten past the header: it opens,
  // and only the integrity check can tell.
  std::string damaged;
  {
    SqliteStore s(path_);
    // 400 texts of 200 bytes are 80,000 bytes of values alone, enough to spread over many pages.
    for (int i = 0; i < 400; ++i) s.SetString("k" + std::to_string(i), std::string(200, 'v'));
  }
  {
    std::ifstream in(path_, std::ios::binary);
    damaged.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Makes sure there is something to damage beyond the first 4096 bytes; a smaller file would
  // leave the loop below with little or nothing to change.
  ASSERT_GT(damaged.size(), 3 * 4096u);
  // Overwrites every third byte from 4104 on. The first 4096 bytes stay as they were, so the file
  // still passes for a database when opened.
  for (size_t i = 4096 + 8; i < damaged.size(); i += 3) damaged[i] = '\x5a';

  // The explicit lengths matter: 16 keeps the zero byte that ends SQLite's header string, which a
  // plain literal conversion would drop.
  const std::vector<Case> cases = {
      {"garbage", std::string("this is not a database at all \x01\x02\x03", 33)},
      {"garbage with a database header",
       std::string("SQLite format 3\0", 16) + std::string(5000, '\xff')},
      {"damaged pages", damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Files set aside by the previous case would spoil the count of exactly one below.
    for (auto& p : SetAsideFiles()) fs::remove(p);
    // A write-ahead log left by the previous database could be taken as belonging to the new
    // bytes, so the side files go before the file is replaced.
    for (const char* side : {"-wal", "-shm"}) fs::remove(path_ + side);
    WriteFile(c.bytes);

    ::testing::internal::CaptureStderr();
    // Held by pointer so that it can be closed before the same path is opened again.
    auto s = std::make_unique<SqliteStore>(path_);
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(s->Writable());
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find("profile.db.bad-"), std::string::npos) << err;
    EXPECT_TRUE(s->All().empty());
    s->SetInt("version", 2);

    auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, c.bytes) << "the bad file is kept as it was";

    // The fresh store is a normal one from then on.
    s.reset();
    ::testing::internal::CaptureStderr();
    // Opening again must be silent: the replacement is a sound database and nothing more is set
    // aside.
    SqliteStore again(path_);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.GetInt("version"), 2);
  }
}

TEST_F(StoreTest, AnImpossiblePlaceFallsBackToMemory) {
  // A regular file where the folder should be: nothing can be created there.
  const std::string blocker = (dir_ / "not-a-folder").string();
  // The temporary stream closes at the end of the statement, so the file exists before the store
  // tries the path through it. Such a path fails for root too, which permissions would not ensure.
  std::ofstream(blocker) << "x";
  ::testing::internal::CaptureStderr();
  SqliteStore s(blocker + "/profile.db");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s.Writable());
  EXPECT_EQ(Lines(err), 1) << err;
  EXPECT_NE(err.find("in memory"), std::string::npos) << err;
  // Without a file the store still has to work as a plain map for the length of the run.
  s.SetInt("fx", 1);
  s.SetString("nombre", "Ana");
  EXPECT_EQ(s.GetInt("fx"), 1);
  EXPECT_EQ(s.GetString("nombre"), "Ana");
}

// --- a healthy file in passing trouble ------------------------------------------

std::string ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as empty here, without an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Another program: the helper holding the store's lock until told to stop.
class Locker {
 public:
  // Returns only after the helper has printed "held", so a test that goes on from here knows the
  // lock is taken.
  Locker(const std::string& path, const char* mode, const char* seconds = nullptr) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      // All four originals are closed after dup2. A copy of in[1] left in the helper would keep
      // its own standard input open, and it would never see the end of input that tells it to let
      // go.
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      // A null seconds ends the argument list early: the helper then sees only path and mode and
      // waits on its standard input instead of sleeping.
      execl(STORE_LOCKER, STORE_LOCKER, path.c_str(), mode, seconds, static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stream flushing inherited
      // from the test process.
      _exit(127);
    }
    close(in[0]);
    // With the parent's write end closed, a helper that dies before printing makes the read below
    // return 0 instead of blocking.
    close(out[1]);
    stdin_ = in[1];
    char held[8] = {};
    // Five bytes are "held" and its newline; the zeroed buffer of eight keeps the string
    // terminated.
    EXPECT_EQ(read(out[0], held, 5), 5);
    EXPECT_STREQ(held, "held\n");
    close(out[0]);
  }
  ~Locker() { Release(); }
  // Closing the pipe ends the helper's wait, and waitpid then makes sure its lock is gone before
  // returning. Both members go back to -1, so the destructor may call this again. A helper given
  // seconds ignores the pipe, so the wait lasts until its sleep is over.
  void Release() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
};

// One way a healthy profile can be unwritable for a while, made for real.
struct Trouble {
  const char* name;
  // Searched for as a substring of the log line.
  const char* reason;  // what the log line names
  // Prepares the place of the store (`dir`, which does not exist yet) and
  // returns the store's path; false to skip the case on this machine.
  std::function<bool(const fs::path& dir, std::string* skip)> place;
  // Runs once the healthy profile is written and its store closed, so the trouble falls on a
  // complete file.
  std::function<void(const fs::path& dir, const std::string& path)> make;
  // Has to make the same path writable again, since the test then reopens it and expects a normal
  // store.
  std::function<void(const fs::path& dir, const std::string& path)> undo;
};

std::unique_ptr<CarpetaProtegida> g_carpeta;  // undone when the test ends

// Writes 4096-byte blocks until one fails. The flush after each block brings the failure out at
// once instead of leaving it in the stream's buffer. There is no other limit, so dir must lie on a
// small file system of its own.
void FillDisk(const fs::path& dir) {
  std::ofstream filler(dir / "filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
  }
}

// Global because the make and undo steps are separate lambdas without captures and both need the
// same helper.
std::unique_ptr<Locker> g_locker;

// Built once and kept, so the elements have fixed addresses and a case's index can be had by
// subtracting pointers.
const std::vector<Trouble>& Troubles() {
  static const std::vector<Trouble> troubles = {
      {"a read-only file", "the file is read-only",
       [](const fs::path& dir, std::string* skip) {
         fs::create_directories(dir);
         // Permission bits do not stop root from writing, so as root this case needs a mount.
         if (geteuid() == 0 && !CarpetaProtegida::Montable())
           *skip = "root, and no mount to make a file read-only";
         return skip->empty();
       },
       [](const fs::path&, const std::string& path) {
         if (CarpetaProtegida::Montable()) {
           // Two steps are needed: Linux ignores the read-only flag when a bind mount is first
           // made and applies it only on a remount. Binding the file onto itself confines the
           // change to this one path.
           ASSERT_EQ(mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr), 0);
           ASSERT_EQ(
               mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
         } else {
           fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
         }
       },
       [](const fs::path&, const std::string& path) {
         // The branch must match the one taken in make; MNT_DETACH takes the mount off the path
         // even if something still has the file open.
         if (CarpetaProtegida::Montable())
           umount2(path.c_str(), MNT_DETACH);
         else
           fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a read-only data folder", "its folder is read-only",
       [](const fs::path& dir, std::string* skip) {
         if (!CarpetaProtegida::Posible(skip)) return false;
         g_carpeta = std::make_unique<CarpetaProtegida>(dir);
         return true;
       },
       [](const fs::path&, const std::string&) { g_carpeta->SoloLectura(true); },
       [](const fs::path&, const std::string&) { g_carpeta->SoloLectura(false); }},
      {"a full disk", "full",
       [](const fs::path& dir, std::string* skip) {
         // Without a file system of its own, filling the disk would fill the machine's.
         if (!CarpetaProtegida::Montable()) *skip = "no small file system can be mounted here";
         if (skip->empty()) g_carpeta = std::make_unique<CarpetaProtegida>(dir, "512k");
         return skip->empty();
       },
       [](const fs::path& dir, const std::string&) { FillDisk(dir); },
       [](const fs::path& dir, const std::string&) { fs::remove(dir / "filler"); }},
      {"another program holding the write lock", "locked",
       [](const fs::path& dir, std::string*) { return fs::create_directories(dir); },
       [](const fs::path&, const std::string& path) {
         // The constructor blocks until the lock is held, so the store is never opened too early.
         g_locker = std::make_unique<Locker>(path, "write");
       },
       [](const fs::path&, const std::string&) { g_locker.reset(); }},
      {"another program holding the whole file", "locked",
       [](const fs::path& dir, std::string*) { return fs::create_directories(dir); },
       [](const fs::path&, const std::string& path) {
         g_locker = std::make_unique<Locker>(path, "all");
       },
       [](const fs::path&, const std::string&) { g_locker.reset(); }},
  };
  return troubles;
}

// A failed ASSERT here only leaves this function; the caller carries on.
void WriteProfile(const std::string& path) {
  SqliteStore s(path);
  ASSERT_TRUE(s.Writable());
  s.SetString("id", "Ab3dEf6hIj9lMn0");
  s.SetString("nombre", "Peña");
  s.SetInt("record0-0", 1234);
  s.SetInt("partidas2", 17);
  s.SetInt("sonido", 0);
}

void ExpectProfile(SqliteStore& s) {
  EXPECT_EQ(s.GetString("id"), "Ab3dEf6hIj9lMn0");
  EXPECT_EQ(s.GetString("nombre"), "Peña");
  EXPECT_EQ(s.GetInt("record0-0"), 1234);
  EXPECT_EQ(s.GetInt("partidas2"), 17);
  // "sonido" is stored as 0, which GetInt also gives for a missing key, so its presence is checked
  // apart.
  EXPECT_TRUE(s.HasKey("sonido"));
  EXPECT_EQ(s.GetInt("sonido"), 0);
  EXPECT_FALSE(s.HasKey("locker")) << "nothing the other program did not commit";
}

// A store that is only unwritable for now is read whole, never renamed or
// written, says so in one line, and is all there once the trouble is gone.
TEST_F(StoreTest, AHealthyFileInPassingTroubleIsReadAndNeverTouched) {
  for (const auto& t : Troubles()) {
    SCOPED_TRACE(t.name);
    // One folder per case, named by its index from 0 to 4. It does not exist yet, which the lock
    // cases rely on: create_directories returns true only when it creates something.
    const fs::path home = dir_ / std::to_string(&t - Troubles().data());
    std::string skip;
    if (!t.place(home, &skip)) {
      std::printf("[  SKIPPED ] %s: %s\n", t.name, skip.c_str());
      continue;
    }
    const std::string path = (home / "profile.db").string();
    WriteProfile(path);
    const std::string before = ReadBytes(path);
    t.make(home, path);
    auto listing = [&home] {
      std::set<std::string> names;
      for (auto& e : fs::directory_iterator(home)) names.insert(e.path().filename().string());
      return names;
    };
    // Taken after the trouble is made, because that may itself add files, such as the filler on
    // the full disk.
    const std::set<std::string> found = listing();
    {
      ::testing::internal::CaptureStderr();
      // The short wait bounds the lock cases, where the helper does not let go until undo.
      SqliteStore s(path, std::chrono::milliseconds(300));
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_FALSE(s.Writable());
      // Must hold for the last case too, where the lock shuts out readers as well.
      ExpectProfile(s);
      EXPECT_EQ(Lines(err), 1) << err;
      EXPECT_NE(err.find(path), std::string::npos) << err;
      EXPECT_NE(err.find(t.reason), std::string::npos) << err;
      EXPECT_NE(err.find("changes will not be kept"), std::string::npos) << err;
      // The run goes on with its changes in memory, and says nothing more.
      ::testing::internal::CaptureStderr();
      // Stored values can be overridden for this run; the byte comparison below shows that the
      // override did not leak into the file.
      s.SetInt("record0-0", 5000);
      s.SetString("nombre", "Otro");
      EXPECT_EQ(s.GetInt("record0-0"), 5000);
      EXPECT_EQ(s.GetString("nombre"), "Otro");
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(listing(), found) << "nothing set aside, nothing left beside the file";
    // Compared before undo, while the trouble still stands. SQLite's locks on Linux are advisory,
    // so a plain read works even with the helper holding the file.
    EXPECT_EQ(ReadBytes(path), before) << "the file is as it was";
    t.undo(home, path);

    ::testing::internal::CaptureStderr();
    SqliteStore again(path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(again.Writable());
    // The values of the original profile are expected, not 5000 and "Otro", which ended with the
    // first store.
    ExpectProfile(again);
  }
}

TEST_F(StoreTest, AFullDiskWithNoProfileYetLeavesNothingBehind) {
  if (!CarpetaProtegida::Montable()) GTEST_SKIP() << "no small file system can be mounted here";
  CarpetaProtegida lleno(dir_ / "lleno", "256k");
  // The disk is filled before any store exists, so not even an empty database can be created.
  FillDisk(lleno.Ruta());
  ::testing::internal::CaptureStderr();
  {
    SqliteStore s((lleno.Ruta() / "profile.db").string(), std::chrono::milliseconds(200));
    EXPECT_FALSE(s.Writable());
    s.SetInt("version", 2);  // this run still has its values
    EXPECT_EQ(s.GetInt("version"), 2);
  }
  // The capture also spans the store's destruction, so closing must add no second line.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err), 1) << err;
  EXPECT_NE(err.find("the disk is full"), std::string::npos) << err;
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(lleno.Ruta())) left.push_back(e.path().filename());
  // No half-made database or side file may remain next to the filler.
  EXPECT_EQ(left, std::vector<std::string>{"filler"});
}

// A file-size limit of zero fails every write that grows a file, as a full
// disk or a spent quota does; unlike permissions it binds root too, so this
// runs where no small file system can be mounted.
TEST_F(StoreTest, AProgramThatMayNotGrowFilesPlaysOnTheStoredValues) {
  WriteProfile(path_);
  const std::string before = ReadBytes(path_);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // The limit is set in a child, since lowering the hard limit could not be undone in the test
  // process without privileges.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(out[0]);
    dup2(out[1], STDERR_FILENO);
    // By default this signal kills the process; ignored, the write that would grow a file fails
    // with an error the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    {
      SqliteStore s(path_, std::chrono::milliseconds(200));
      s.SetInt("record0-0", 9999);  // kept for this run only
      // A pipe is not a regular file, so the size limit does not affect this report.
      std::fprintf(stderr, "writable=%d id=%s record=%d\n", s.Writable() ? 1 : 0,
                   s.GetString("id").c_str(), s.GetInt("record0-0"));
    }
    // _exit runs no destructors, which is why the store sits in a block of its own and is closed
    // by now.
    _exit(0);
  }
  // The read loop ends only when no write end is open, the parent's own copy included.
  close(out[1]);
  std::string err;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // Waited for after the pipe is drained, so the child cannot be stuck writing to a full one.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  // One line from the store and one from the child's own report.
  EXPECT_EQ(Lines(err), 2) << err;
  EXPECT_NE(err.find("changes will not be kept"), std::string::npos) << err;
  EXPECT_NE(err.find("writable=0 id=Ab3dEf6hIj9lMn0 record=9999"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_TRUE(SetAsideFiles().empty());
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"profile.db"});
  SqliteStore again(path_);
  EXPECT_TRUE(again.Writable());
  ExpectProfile(again);
}

// The helper lets go after 0.3 s and the store may wait up to 20 s, so the lock must pass
// unnoticed: no message, a writable store and the full profile.
TEST_F(StoreTest, ALockLetGoWithinTheWaitIsWaitedFor) {
  WriteProfile(path_);
  Locker locker(path_, "all", "0.3");
  ::testing::internal::CaptureStderr();
  SqliteStore s(path_, std::chrono::seconds(20));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(s.Writable());
  ExpectProfile(s);
}

// The writer acknowledges each value once its Set has returned; killing it
// right after an acknowledgement must not lose that value or any before it.
TEST_F(StoreTest, AcknowledgedWritesSurviveSigkill) {
  // Covers a kill after the very first acknowledgement and after later ones; 37 ends on a text and
  // 250 on a number, since odd entries are texts.
  for (int killAfter : {0, 37, 250}) {
    SCOPED_TRACE(killAfter);
    fs::remove(path_);
    for (const char* side : {"-wal", "-shm"}) fs::remove(path_ + side);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(STORE_WRITER, STORE_WRITER, path_.c_str(), "100000", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // The stream takes over out[0], so fclose is what closes it.
    FILE* acks = fdopen(out[0], "r");
    ASSERT_NE(acks, nullptr);
    int last = -1;
    char line[64];
    // Stops at the wanted acknowledgement. The writer may be further on by then, but only entries
    // up to this one are checked.
    while (last < killAfter && std::fgets(line, sizeof line, acks))
      ASSERT_EQ(std::sscanf(line, "ack %d", &last), 1) << line;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(acks);
    ASSERT_EQ(last, killAfter) << "the writer stopped early";
    // True only if the signal ended the writer; one that had already finished would have exited
    // normally and proved nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteStore s(path_);
    // Even entries are numbers and odd ones texts: n36 must hold 252 and t37 "valor 37".
    for (int i = 0; i <= last; ++i) {
      if (i % 2 == 0) {
        ASSERT_EQ(s.GetInt("n" + std::to_string(i)), i * 7) << i;
      } else {
        ASSERT_EQ(s.GetString("t" + std::to_string(i)), "valor " + std::to_string(i)) << i;
      }
    }
  }
}

}  // namespace

// Figures that only rise and counts are settled by one statement each: two
// games on one profile never lower a best score or lose a game.
TEST_F(StoreTest, RaisesKeepTheLargerAndAddsCount) {
  SqliteStore s(path_);
  struct Paso {
    const char* que;
    bool sube;  // RaiseInt, else AddInt
    int valor;
    int guardado;
  };
  // The steps run in order on one store and build on each other: raises go 7545, 7545, 9000, and
  // adds go 1, 2, then 2 - 3 = -1.
  const Paso pasos[] = {
      {"a raise on a missing key stores it", true, 7545, 7545},
      {"a lower raise changes nothing", true, 1004, 7545},
      {"a higher raise wins", true, 9000, 9000},
      {"an add on a missing key counts from 0", false, 1, 1},
      {"adds add up", false, 1, 2},
      {"a negative add is an add too", false, -3, -1},
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.que);
    const char* clave = p.sube ? "record0-0" : "partidas0";
    // The call returns the value now stored, which for a lower raise is the old one; the read
    // after it must agree.
    EXPECT_EQ(p.sube ? s.RaiseInt(clave, p.valor) : s.AddInt(clave, p.valor), p.guardado);
    EXPECT_EQ(s.GetInt(clave), p.guardado);
  }
  s.SetString("texto", "abc");
  // Negative on purpose: if the text counted as 0, as GetInt reads it, the raise would leave 0.
  EXPECT_EQ(s.RaiseInt("texto", -5), -5) << "a text is no figure: the raise replaces it";
  EXPECT_EQ(s.AddInt("otro", INT_MAX), INT_MAX);
  EXPECT_EQ(s.AddInt("otro", 1), INT_MAX) << "clamped, never wrapped";
  // Opened while the first store is still open, so the values must be visible without closing it.
  SqliteStore again(path_);
  EXPECT_EQ(again.GetInt("record0-0"), 9000);
  EXPECT_EQ(again.GetInt("partidas0"), -1);
}

// Two writers on one file, as two games on one profile would be: every game
// of both is counted and the best score of both is kept.
TEST_F(StoreTest, TwoWritersOnOneFileLoseNothing) {
  // Both stay open throughout and take turns, so an instance working from values it read earlier
  // would overwrite the other's.
  SqliteStore a(path_), b(path_);
  for (int i = 0; i < 20; ++i) {
    a.AddInt("partidas1", 1);
    b.AddInt("partidas1", 1);
    a.RaiseInt("record1-0", 100 * i);
    b.RaiseInt("record1-0", 50 * i);
  }
  EXPECT_EQ(a.GetInt("partidas1"), 40);
  // The best is 100 * 19 from a, yet the last call is b's with 50 * 19 = 950, so a plain write
  // would have left 950.
  EXPECT_EQ(b.GetInt("record1-0"), 1900);
}

TEST_F(StoreTest, ASettingsTableOfAnotherShapeIsSetAside) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // A valid database with the right table name but the wrong columns: only a look at the table's
    // shape can reject it.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(name TEXT, value TEXT);"
                           "INSERT INTO settings VALUES('nombre', 'Otro');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  ::testing::internal::CaptureStderr();
  auto s = std::make_unique<SqliteStore>(path_);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err), 1) << err;
  EXPECT_NE(err.find("other columns"), std::string::npos) << err;
  EXPECT_EQ(SetAsideFiles().size(), 1u);
  EXPECT_TRUE(s->Writable());
  s->SetInt("version", 2);
  s.reset();
  SqliteStore again(path_);
  EXPECT_EQ(again.GetInt("version"), 2) << "the fresh store keeps what is written";
}

// One running game per profile: another process holding the folder is seen;
// the same process may take it again (a game reopens its own profile).
TEST_F(StoreTest, AProfileFolderIsHeldByOneProcess) {
  // One pipe tells the test that the child has tried the lock, the other tells the child when to
  // end.
  int listo[2], fin[2];
  ASSERT_EQ(pipe(listo), 0);
  ASSERT_EQ(pipe(fin), 0);
  const pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    plat::ProfileLock lock(dir_.string());
    char c = lock.Held() ? 'y' : 'n';
    (void)!write(listo[1], &c, 1);
    (void)!read(fin[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has answered; without this the test could take the folder first.
  ASSERT_EQ(read(listo[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    plat::ProfileLock otro(dir_.string());
    EXPECT_FALSE(otro.Held()) << "another process plays on this profile";
  }
  (void)!write(fin[1], "x", 1);
  int status = 0;
  // The child leaves through _exit without destroying its lock, so the hold ends with the process
  // and must not be tried for before this returns.
  waitpid(hijo, &status, 0);
  plat::ProfileLock mio(dir_.string());
  EXPECT_TRUE(mio.Held()) << "let go when the other process ended";
  // The first lock is still alive here, so this is a second hold on the folder and not a handover.
  plat::ProfileLock otraVez(dir_.string());
  EXPECT_TRUE(otraVez.Held()) << "the same process shares its hold";
  for (int fd : {listo[0], listo[1], fin[0], fin[1]}) close(fd);
}
