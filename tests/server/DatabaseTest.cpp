// The database file across server versions.
#include <gtest/gtest.h>
#include <sqlite3.h>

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
  WriteFirstSchemaFile(path, {{ana, "Ana M\xC2\xAA"},
                              {impostor, "\xD0\x90na M\xC2\xAA"},  // Cyrillic A
                              {jose, "Jos\xC3\xA9"},
                              {pepa, "Pepa"}});
  {
    Database database(path, false);
    database.Open();
    EXPECT_EQ(database.CountInstallations(), 4u);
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
    database.CheckWritable();
  }
  EXPECT_EQ(UserVersion(path), 2);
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
  Exec(db, "PRAGMA user_version=3");
  sqlite3_close(db);
  Database database(path, false);
  EXPECT_THROW(database.Open(), DatabaseError);
  EXPECT_EQ(UserVersion(path), 3);
}

}  // namespace
}  // namespace tpserver
