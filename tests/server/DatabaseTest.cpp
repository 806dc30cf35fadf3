// The database file across server versions, and sends that share one commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Database.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

using tptest::MakeId;

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

// A file as the first server wrote it: its schema, and its keys (lower case, trimmed).
void WriteFirstSchemaFile(const std::string& path,
                          const std::vector<std::pair<std::string, std::string>>& names) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Exec(db, R"sql(
    PRAGMA journal_mode=WAL;
    CREATE TABLE installation (
      id TEXT PRIMARY KEY NOT NULL, name TEXT, name_key TEXT UNIQUE,
      version INTEGER NOT NULL DEFAULT 0, product INTEGER NOT NULL DEFAULT 0,
      classic_score INTEGER NOT NULL DEFAULT 0, classic_stage INTEGER NOT NULL DEFAULT 0,
      classic_games INTEGER NOT NULL DEFAULT 0, fun_score INTEGER NOT NULL DEFAULT 0,
      fun_stage INTEGER NOT NULL DEFAULT 0, fun_games INTEGER NOT NULL DEFAULT 0,
      extreme_score INTEGER NOT NULL DEFAULT 0, extreme_games INTEGER NOT NULL DEFAULT 0,
      extreme_combo INTEGER NOT NULL DEFAULT 0, banner_opens INTEGER NOT NULL DEFAULT 0,
      interstitials INTEGER NOT NULL DEFAULT 0, videos INTEGER NOT NULL DEFAULT 0,
      language TEXT NOT NULL DEFAULT '');
    CREATE INDEX installation_classic ON installation (classic_score DESC);
    CREATE INDEX installation_fun ON installation (fun_score DESC);
    CREATE INDEX installation_extreme ON installation (extreme_score DESC);
    PRAGMA user_version=1;
  )sql");
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "INSERT INTO installation (id, name, name_key, classic_score) "
                               "VALUES (?1, ?2, lower(?2), 10)",
                               -1, &insert, nullptr),
            SQLITE_OK);
  for (const auto& [id, name] : names) {
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

int UserVersion(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr);
  int version = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : -1;
  sqlite3_finalize(read);
  sqlite3_close(db);
  return version;
}

// Names the first server let two players hold, side by side with ones it kept apart.
TEST(DatabaseUpgrade, GivesStoredNamesTodaysKeysAndTheFirstHolderKeepsALook) {
  tptest::TempDir dir;
  const std::string path = dir.File("scores.db");
  const std::string ana = MakeId(1), impostor = MakeId(2), jose = MakeId(3), pepa = MakeId(4);
  const std::string bill = MakeId(8), billCopy = MakeId(9);
  WriteFirstSchemaFile(path, {{ana, "Ana M\xC2\xAA"},
                              {impostor, "\xD0\x90na M\xC2\xAA"},  // Cyrillic A
                              {jose, "Jos\xC3\xA9"},
                              {pepa, "Pepa"},
                              {bill, "Bill99"},
                              {billCopy, "BiII99"}});  // capitals I: only its shape is Bill's
  {
    Database database(path, false);
    database.Open();
    EXPECT_EQ(database.CountInstallations(), 6u);
    // Nobody loses a name or a figure.
    EXPECT_EQ(database.Find(impostor)->name, "\xD0\x90na M\xC2\xAA");
    EXPECT_EQ(database.Find(impostor)->figures.classicScore, 10);
    // The look belongs to the first one who had it; a new look-alike is refused.
    EXPECT_EQ(database.ClaimName(MakeId(5), "Ana Ma", 2, 1), Database::ClaimResult::kTaken);
    EXPECT_EQ(database.ClaimName(impostor, "\xD0\x90na M\xC2\xAA", 2, 1),
              Database::ClaimResult::kTaken);
    EXPECT_EQ(database.ClaimName(ana, "ANA M\xC2\xAA", 2, 1), Database::ClaimResult::kAccepted);
    // Names that were apart stay apart and stay held.
    EXPECT_EQ(database.ClaimName(jose, "JOSE\xCC\x81", 2, 1), Database::ClaimResult::kAccepted);
    EXPECT_EQ(database.ClaimName(MakeId(6), "pepa", 2, 1), Database::ClaimResult::kTaken);
    EXPECT_EQ(database.ClaimName(MakeId(6), "Jose", 2, 1), Database::ClaimResult::kAccepted);
    EXPECT_EQ(database.ClaimName(billCopy, "BiII99", 2, 1), Database::ClaimResult::kTaken);
    EXPECT_EQ(database.ClaimName(bill, "BILL99", 2, 1), Database::ClaimResult::kAccepted);
    database.CheckWritable();
  }
  EXPECT_EQ(UserVersion(path), 3);
  // Opening it again changes nothing more.
  Database again(path, false);
  EXPECT_EQ(again.ClaimName(MakeId(7), "Ana Ma", 2, 1), Database::ClaimResult::kTaken);
  EXPECT_EQ(again.Find(ana)->name, "ANA M\xC2\xAA");
}

TEST(DatabaseUpgrade, RefusesAFileOfANewerServer) {
  tptest::TempDir dir;
  const std::string path = dir.File("scores.db");
  WriteFirstSchemaFile(path, {});
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA user_version=4");
  sqlite3_close(db);
  Database database(path, false);
  EXPECT_THROW(database.Open(), DatabaseError);
  EXPECT_EQ(UserVersion(path), 4);
}

// Sends that queue while the file is locked share the commit that follows: sends of one
// installation merge within it as they would one by one, and each is answered once.
TEST(DatabaseBatch, SendsQueuedBehindALockMergeWithinOneCommit) {
  tptest::TempDir dir;
  const std::string path = dir.File("scores.db");
  Database database(path, false);
  database.Open();
  database.ClaimName(MakeId(3), "Ana", 2, 1);  // a row with no scores yet

  struct Send {
    int installation;
    int32_t classic, fun, extreme;
  };
  //                               who classic  fun extreme
  const std::vector<Send> sends = {{1,   500,   10,   70},   // new row
                                   {2,   100,  200,  300},
                                   {1,   400,   20,   60},   // only fun rises
                                   {3,     0,    0,    5},   // a named row's first scores
                                   {2,   900,  100,  100},   // only classic rises
                                   {1,   450,   15,   80},   // only extreme rises
                                   {4,     1,    1,    1},   // new row
                                   {3,     7,    0,    0}};
  const std::vector<std::array<int32_t, 3>> expected = {
      {500, 20, 80}, {900, 200, 300}, {7, 0, 5}, {1, 1, 1}};

  // Another process's write transaction holds the writer back while the sends queue.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  Exec(other, "BEGIN IMMEDIATE");
  std::mutex answersMutex;
  std::condition_variable answered;
  std::vector<WorldRecords> answers;
  for (const Send& send : sends) {
    // The writer takes the first send alone and waits for the lock with it; the others queue
    // behind and go together into the next commit.
    if (&send == &sends[1]) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Figures figures;
    figures.version = 2;
    figures.product = 1;
    figures.classicScore = send.classic;
    figures.funScore = send.fun;
    figures.extremeScore = send.extreme;
    figures.language = "Spa";
    database.StoreFiguresAsync(MakeId(send.installation), figures,
                               [&](const WorldRecords& records, const std::exception_ptr& error) {
                                 EXPECT_FALSE(error);
                                 std::lock_guard lock(answersMutex);
                                 answers.push_back(records);
                                 answered.notify_one();
                               });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  Exec(other, "COMMIT");
  sqlite3_close(other);
  {
    std::unique_lock lock(answersMutex);
    ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return answers.size() >= sends.size(); }));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(answers.size(), sends.size()) << "each send answered once";
  // The sends after the first were all in one commit: each answer counts all of them.
  for (std::size_t i = 1; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].classic, 900);
    EXPECT_EQ(answers[i].fun, 200);
    EXPECT_EQ(answers[i].extreme, 300);
  }
  for (int i = 0; i < 4; ++i) {
    std::optional<Installation> stored = database.Find(MakeId(i + 1));
    ASSERT_TRUE(stored) << i + 1;
    EXPECT_EQ((std::array<int32_t, 3>{stored->figures.classicScore, stored->figures.funScore,
                                      stored->figures.extremeScore}),
              expected[static_cast<std::size_t>(i)])
        << "installation " << i + 1;
  }
  EXPECT_EQ(database.Find(MakeId(3))->name, "Ana");
}

}  // namespace
}  // namespace tpserver
