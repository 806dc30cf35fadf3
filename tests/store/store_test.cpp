#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;
using plat::SqliteStore;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::path(::testing::TempDir()) / "store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "profile.db").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::vector<fs::path> SetAsideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("profile.db.bad-", 0) == 0) out.push_back(e.path());
    return out;
  }
  void WriteFile(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  static int Lines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
  }

  fs::path dir_;
  std::string path_;
};

using Value = std::variant<int, std::string>;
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

TEST_F(StoreTest, ValuesSurviveReopenWithTheirKind) {
  {
    SqliteStore s(path_);
    ASSERT_TRUE(s.Persistent());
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
    ASSERT_TRUE(s.HasKey(rt.key));
    if (auto* i = std::get_if<int>(&rt.value)) {
      EXPECT_EQ(s.GetInt(rt.key), *i);
      EXPECT_EQ(s.GetString(rt.key), std::to_string(*i));
    } else {
      EXPECT_EQ(s.GetString(rt.key), std::get<std::string>(rt.value));
      EXPECT_EQ(s.GetInt(rt.key), 0);
    }
  }
  EXPECT_EQ(s.All().size(), kRoundTrips.size());
}

TEST_F(StoreTest, MissingKeyReadsAsZeroAndEmpty) {
  SqliteStore s(path_);
  s.SetInt("otra", 5);
  EXPECT_FALSE(s.HasKey("nombre"));
  EXPECT_EQ(s.GetInt("nombre"), 0);
  EXPECT_EQ(s.GetString("nombre"), "");
  EXPECT_FALSE(s.HasKey(""));
  EXPECT_FALSE(s.HasKey("Otra"));
}

TEST_F(StoreTest, WritingTheOtherKindReplacesTheValue) {
  SqliteStore s(path_);
  s.SetInt("k", 7);
  s.SetString("k", "siete");
  EXPECT_EQ(s.GetInt("k"), 0);
  EXPECT_EQ(s.GetString("k"), "siete");
  s.SetInt("k", 8);
  EXPECT_EQ(s.GetInt("k"), 8);
  EXPECT_EQ(s.GetString("k"), "8");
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
    s.SetInt("version", 2);  // still usable afterwards
  }
  SqliteStore s(path_);
  ASSERT_EQ(s.All().size(), 1u);
  EXPECT_EQ(s.GetInt("version"), 2);
}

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
    for (int i = 0; i < 400; ++i) s.SetString("k" + std::to_string(i), std::string(200, 'v'));
  }
  {
    std::ifstream in(path_, std::ios::binary);
    damaged.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(damaged.size(), 3 * 4096u);
  for (size_t i = 4096 + 8; i < damaged.size(); i += 3) damaged[i] = '\x5a';

  const std::vector<Case> cases = {
      {"garbage", std::string("this is not a database at all \x01\x02\x03", 33)},
      {"garbage with a database header",
       std::string("SQLite format 3\0", 16) + std::string(5000, '\xff')},
      {"damaged pages", damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& p : SetAsideFiles()) fs::remove(p);
    for (const char* side : {"-wal", "-shm"}) fs::remove(path_ + side);
    WriteFile(c.bytes);

    ::testing::internal::CaptureStderr();
    auto s = std::make_unique<SqliteStore>(path_);
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(s->Persistent());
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
    SqliteStore again(path_);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.GetInt("version"), 2);
  }
}

TEST_F(StoreTest, AnImpossiblePlaceFallsBackToMemory) {
  // A regular file where the folder should be: nothing can be created there.
  const std::string blocker = (dir_ / "not-a-folder").string();
  std::ofstream(blocker) << "x";
  ::testing::internal::CaptureStderr();
  SqliteStore s(blocker + "/profile.db");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s.Persistent());
  EXPECT_EQ(Lines(err), 1) << err;
  EXPECT_NE(err.find("in memory"), std::string::npos) << err;
  s.SetInt("fx", 1);
  s.SetString("nombre", "Ana");
  EXPECT_EQ(s.GetInt("fx"), 1);
  EXPECT_EQ(s.GetString("nombre"), "Ana");
}

// The writer acknowledges each value once its Set has returned; killing it
// right after an acknowledgement must not lose that value or any before it.
TEST_F(StoreTest, AcknowledgedWritesSurviveSigkill) {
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
    FILE* acks = fdopen(out[0], "r");
    ASSERT_NE(acks, nullptr);
    int last = -1;
    char line[64];
    while (last < killAfter && std::fgets(line, sizeof line, acks))
      ASSERT_EQ(std::sscanf(line, "ack %d", &last), 1) << line;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(acks);
    ASSERT_EQ(last, killAfter) << "the writer stopped early";
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteStore s(path_);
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
