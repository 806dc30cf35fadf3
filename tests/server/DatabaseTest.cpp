// The database file across server versions, and sends that share one commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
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

std::string QueryText(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &read, nullptr);
  std::string text;
  if (sqlite3_step(read) == SQLITE_ROW) {
    const unsigned char* value = sqlite3_column_text(read, 0);
    text = value ? reinterpret_cast<const char*>(value) : "";
  }
  sqlite3_finalize(read);
  sqlite3_close(db);
  return text;
}

int UserVersion(const std::string& path) {
  std::string version = QueryText(path, "PRAGMA user_version");
  return version.empty() ? -1 : std::stoi(version);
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
  EXPECT_EQ(UserVersion(path), 4);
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
  Exec(db, "PRAGMA user_version=5");
  sqlite3_close(db);
  Database database(path, false);
  EXPECT_THROW(database.Open(), DatabaseError);
  EXPECT_EQ(UserVersion(path), 5);
}

// A file of the schema before verified scores keeps every figure and gets the verified table:
// its world records are nobody's until a line is replayed, whatever the figures say.
TEST(DatabaseUpgrade, AFileWithoutVerifiedScoresGetsTheirTable) {
  tptest::TempDir dir;
  const std::string path = dir.File("scores.db");
  Figures figures;
  figures.classicScore = 9000;
  figures.classicGames = 3;
  {
    Database database(path, false);
    database.Open();
    database.StoreFigures(MakeId(1), figures);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Exec(db, "DROP TABLE verified; PRAGMA user_version=3");
  sqlite3_close(db);

  Database database(path, false);
  database.Open();
  EXPECT_EQ(UserVersion(path), 4);
  ASSERT_TRUE(database.Find(MakeId(1)));
  EXPECT_EQ(database.Find(MakeId(1))->figures.classicScore, 9000);
  EXPECT_EQ(database.GetWorldRecords().classic, 0);
  EXPECT_EQ(database.StoreVerified(MakeId(1), {GameType::Clasico, 4000, 2, "TP1 line"}).classic,
            4000);
  EXPECT_EQ(database.Top(GameType::Clasico, 5).at(0).score, 9000);
  EXPECT_EQ(database.TopVerified(GameType::Clasico, 5).at(0).score, 4000);
}

// Each score is written only when it rises, one statement per score: whichever rises, the
// others and the rest of the row stay as they were, and the rankings (read from the score
// indexes) follow exactly.
TEST(DatabaseScores, EachScoreRisesOnItsOwnAndTheRankingsFollow) {
  tptest::TempDir dir;
  const std::string path = dir.File("scores.db");
  Database database(path, false);
  auto send = [&](int n, int32_t classic, int32_t fun, int32_t extreme, int32_t games) {
    Figures figures;
    figures.classicScore = classic;
    figures.funScore = fun;
    figures.extremeScore = extreme;
    figures.classicGames = games;
    return database.StoreFigures(MakeId(n), figures);
  };
  send(1, 100, 100, 100, 1);
  send(2, 200, 50, 50, 1);
  struct Case {
    const char* what;
    int32_t classic, fun, extreme;
    int32_t expectClassic, expectFun, expectExtreme;
  };
  const Case cases[] = {
      {"only fun rises", 10, 300, 10, 100, 300, 100},
      {"only extreme rises", 10, 10, 400, 100, 300, 400},
      {"nothing rises", 99, 299, 399, 100, 300, 400},
      {"classic and extreme rise", 250, 0, 500, 250, 300, 500},
  };
  int32_t games = 1;
  for (const Case& c : cases) {
    send(1, c.classic, c.fun, c.extreme, ++games);
    Figures stored = database.Find(MakeId(1))->figures;
    EXPECT_EQ(stored.classicScore, c.expectClassic) << c.what;
    EXPECT_EQ(stored.funScore, c.expectFun) << c.what;
    EXPECT_EQ(stored.extremeScore, c.expectExtreme) << c.what;
    EXPECT_EQ(stored.classicGames, games) << c.what << ": the row's counters still rise";
    EXPECT_EQ(database.Top(GameType::Clasico, 1).at(0).score, std::max(c.expectClassic, 200))
        << c.what;
    EXPECT_EQ(database.Top(GameType::Divertido, 1).at(0).score, c.expectFun) << c.what;
    EXPECT_EQ(database.Top(GameType::Extremo, 1).at(0).score, c.expectExtreme) << c.what;
  }
  EXPECT_EQ(database.Top(GameType::Clasico, 2).at(1).score, 200);
  EXPECT_EQ(QueryText(path, "PRAGMA integrity_check"), "ok");
}

// A new file takes small pages (a send logs one page); a file of the earlier page size is used
// as it is. Under a long stream of sends that never lets up the log starts over from the top
// instead of growing on: the background thread copies it back and the writer the last few
// pages.
TEST(DatabaseFile, NewFilesTakeSmallPagesAndTheLogStaysBoundedUnderAStream) {
  tptest::TempDir dir;
  const std::string path = dir.File("scores.db");
  {
    Database database(path, false);
    database.Open();
  }
  EXPECT_EQ(QueryText(path, "PRAGMA page_size"), "1024");

  const std::string older = dir.File("older.db");
  WriteFirstSchemaFile(older, {{MakeId(1), "Ana"}});
  EXPECT_EQ(QueryText(older, "PRAGMA page_size"), "4096");
  {
    Database database(older, false);
    EXPECT_EQ(database.Find(MakeId(1))->name, "Ana");
  }

  // Sends in batches, from a population spread over many pages, until far more has been
  // logged than the bound lets the file hold.
  Database database(path, false);
  constexpr int kInstallations = 20000;
  constexpr int kBatches = 2600;
  std::vector<std::thread> senders;
  std::atomic<int> next{0};
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&] {
      for (int batch; (batch = next++) < kBatches;) {
        std::vector<std::future<void>> sent;
        for (int i = 0; i < 64; ++i) {
          int n = (batch * 64 + i) * 7919 % kInstallations;
          Figures figures;
          figures.classicGames = batch + 1;
          auto done = std::make_shared<std::promise<void>>();
          sent.push_back(done->get_future());
          database.StoreFiguresAsync(MakeId(n), figures,
                                     [done](const WorldRecords&, const std::exception_ptr& error) {
                                       if (error) {
                                         done->set_exception(error);
                                       } else {
                                         done->set_value();
                                       }
                                     });
        }
        for (auto& one : sent) one.get();
      }
    });
  }
  for (std::thread& sender : senders) sender.join();
  // Every page of the stream went through the log: well past the bound of the file.
  const auto logged = std::filesystem::file_size(path + "-wal");
  EXPECT_LE(logged, 129u << 20) << "the log grew past its hard bound";
  EXPECT_EQ(database.CountInstallations(), static_cast<std::size_t>(kInstallations));
  EXPECT_EQ(QueryText(path, "PRAGMA integrity_check"), "ok");
}

// Sends that queue while the file is locked share the commit that follows: sends of one
// installation merge within it as they would one by one, and each is answered once.
TEST(DatabaseBatch, SendsQueuedBehindALockMergeWithinOneCommit) {
  tptest::TempDir dir;
  const std::string path = dir.File("scores.db");
  Database database(path, false);
  database.Open();
  database.ClaimName(MakeId(3), "Ana", 2, 1);  // a row with no scores yet
  // The world records every answer carries are the verified scores', which sends never move.
  database.StoreVerified(MakeId(5), {GameType::Divertido, 1234, 3, "TP1 line"});

  struct Send {
    int installation;
    int32_t classic, fun, extreme;
  };
  //                               who classic  fun extreme
  const std::vector<Send> sends = {{1, 500, 10, 70},                      // new row
                                   {2, 100, 200, 300}, {1, 400, 20, 60},  // only fun rises
                                   {3, 0, 0, 5},        // a named row's first scores
                                   {2, 900, 100, 100},  // only classic rises
                                   {1, 450, 15, 80},    // only extreme rises
                                   {4, 1, 1, 1},        // new row
                                   {3, 7, 0, 0}};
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
  for (const WorldRecords& answer : answers) {
    EXPECT_EQ(answer.classic, 0);
    EXPECT_EQ(answer.fun, 1234);
    EXPECT_EQ(answer.extreme, 0);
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
