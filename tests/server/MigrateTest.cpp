// Copying a SQLite file into PostgreSQL, servers setting up one database at once, an older
// PostgreSQL schema brought up to date, and the location as it appears in the log.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <thread>

#include "Database.h"
#include "PgCluster.h"
#include "Store.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

using tptest::MakeId;

std::vector<StoredInstallation> Everything(Store& store) {
  std::vector<StoredInstallation> rows;
  store.ForEachInstallation([&](const StoredInstallation& row) { rows.push_back(row); });
  return rows;
}

std::vector<StoredVerified> AllVerified(Store& store) {
  std::vector<StoredVerified> rows;
  store.ForEachVerified([&](const StoredVerified& row) { rows.push_back(row); });
  return rows;
}

Figures Classic(int32_t score, int32_t games = 1) {
  Figures figures;
  figures.version = 2;
  figures.classicScore = score;
  figures.classicGames = games;
  figures.language = "Spa";
  return figures;
}

class MigrateTest : public tptest::StoreTest {
 protected:
  tptest::Backend backend() const override { return tptest::Backend::kPostgres; }

  int Migrate() {
    tptest::ServerProcess migrate({"--port", "0", "migrate", "--from", sqlite_, "--to", db_});
    return migrate.WaitExit(30);
  }

  std::string sqlite_ = dir_.File("old.db");
};

TEST_F(MigrateTest, CopiesEveryInstallationNameAndFigureAndIsSafeToRunTwice) {
  {
    Database old(sqlite_, false);
    old.StoreFigures(MakeId(1), Classic(500, 3));
    ASSERT_EQ(old.ClaimName(MakeId(1), "Ana", 2, 1), Store::ClaimResult::kAccepted);
    old.StoreFigures(MakeId(2), Classic(500));  // ties with Ana, arrived after her
    ASSERT_EQ(old.ClaimName(MakeId(3), "Luis", 2, 1), Store::ClaimResult::kAccepted);
    old.StoreFigures(MakeId(3), Classic(90));
    Figures all = Classic(10);
    all.funScore = 20;
    all.extremeScore = 30;
    all.extremeCombo = 4;
    all.videos = 5;
    old.StoreFigures(MakeId(4), all);
    old.StoreFigures(MakeId(5), Classic(70, 9));
    old.StoreVerified(MakeId(1), {GameType::Clasico, 500, 3, "line of Ana"});
    old.StoreVerified(MakeId(4), {GameType::Divertido, 20, 1, "line of 4"});
    old.StoreVerified(MakeId(5), {GameType::Clasico, 70, 2, "older line of 5"});
  }
  {
    // Already on the new store: one installation further ahead, and another player who took
    // Luis's look there first.
    auto target = MakeStore(db_, false, 1);
    target->StoreFigures(MakeId(5), Classic(80, 2));
    target->StoreFigures(MakeId(4), Classic(1));  // behind: takes the file's figures
    ASSERT_EQ(target->ClaimName(MakeId(6), "LUIS", 2, 1), Store::ClaimResult::kAccepted);
    target->StoreVerified(MakeId(5), {GameType::Clasico, 80, 3, "newer line of 5"});
  }

  ASSERT_EQ(Migrate(), 0);
  auto target = MakeStore(db_, false, 1);
  Database old(sqlite_, false);
  EXPECT_EQ(target->CountInstallations(), 6u);
  for (const StoredInstallation& row : Everything(old)) {
    std::optional<Installation> copied = target->Find(row.id);
    ASSERT_TRUE(copied) << row.id;
    EXPECT_EQ(copied->name, row.name) << row.id;
    if (row.id != MakeId(5)) {
      EXPECT_EQ(copied->figures, row.figures) << row.id;
    }
  }
  EXPECT_EQ(target->Find(MakeId(5))->figures.classicScore, 80) << "the larger figure stays";
  EXPECT_EQ(target->Find(MakeId(5))->figures.classicGames, 9);
  EXPECT_EQ(target->ClaimName(MakeId(7), "ana", 2, 1), Store::ClaimResult::kTaken)
      << "a copied name holds its look";
  EXPECT_EQ(target->ClaimName(MakeId(7), "luis", 2, 1), Store::ClaimResult::kTaken);
  EXPECT_EQ(target->ClaimName(MakeId(6), "Luis", 2, 1), Store::ClaimResult::kAccepted)
      << "the look stays with who held it on the new store";
  EXPECT_EQ(target->Find(MakeId(3))->name, "Luis") << "shown, but without holding the look";
  std::vector<LeaderboardRow> top = target->Top(GameType::Clasico, 2);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].name, "Ana") << "ties keep the order of arrival";
  EXPECT_EQ(top[1].name, "");
  // The verified scores come along, each kept only where it is higher.
  const WorldRecords world = target->GetWorldRecords();
  EXPECT_EQ(world.classic, 500);
  EXPECT_EQ(world.fun, 20);
  const std::vector<StoredVerified> verified = AllVerified(*target);
  ASSERT_EQ(verified.size(), 3u);
  for (const StoredVerified& row : verified) {
    if (row.id == MakeId(5)) {
      EXPECT_EQ(row.verified.line, "newer line of 5");
    } else if (row.id == MakeId(1)) {
      EXPECT_EQ(row.verified.line, "line of Ana");
    }
  }

  std::vector<StoredInstallation> once = Everything(*target);
  ASSERT_EQ(Migrate(), 0);
  std::vector<StoredInstallation> twice = Everything(*target);
  ASSERT_EQ(once.size(), twice.size());
  for (std::size_t i = 0; i < once.size(); ++i) {
    EXPECT_EQ(once[i].id, twice[i].id);
    EXPECT_EQ(once[i].name, twice[i].name) << once[i].id;
    EXPECT_EQ(once[i].keys.folded, twice[i].keys.folded) << once[i].id;
    EXPECT_EQ(once[i].keys.shape, twice[i].keys.shape) << once[i].id;
    EXPECT_EQ(once[i].figures, twice[i].figures) << once[i].id;
  }
  EXPECT_EQ(AllVerified(*target).size(), 3u) << "copying again adds no verified score";
}

TEST_F(MigrateTest, AnUnreachableTargetFailsAndSaysSo) {
  { Database(sqlite_, false).StoreFigures(MakeId(1), Classic(5)); }
  tptest::ServerProcess migrate({"--port", "0", "migrate", "--from", sqlite_, "--to",
                                 "postgresql://nobody@/none?host=" + dir_.File("no-server")});
  int status = migrate.WaitExit(30);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(migrate.Stderr().find("migrate:"), std::string::npos) << migrate.Stderr();
}

// Copying works the other way too, with the same merge.
TEST(CopyStore, IntoAFileRaisesWhatIsBehindAndKeepsWhatIsAhead) {
  tptest::TempDir dir;
  Database from(dir.File("from.db"), false);
  Database to(dir.File("to.db"), false);
  Figures ahead = Classic(90, 1);
  ahead.funScore = 5;
  from.StoreFigures(MakeId(1), ahead);
  to.StoreFigures(MakeId(1), Classic(10, 4));
  from.StoreVerified(MakeId(1), {GameType::Clasico, 90, 2, "line"});
  EXPECT_EQ(CopyStore(from, to), 1u);
  EXPECT_EQ(to.GetWorldRecords().classic, 90);
  Figures merged = to.Find(MakeId(1))->figures;
  EXPECT_EQ(merged.classicScore, 90);
  EXPECT_EQ(merged.funScore, 5);
  EXPECT_EQ(merged.classicGames, 4);
}

// Servers started together on an empty database each create the tables; they take turns, so
// none fails on the others' half-made tables.
TEST_F(MigrateTest, ServersSettingUpOneDatabaseAtOnceAllStart) {
  constexpr int kServers = 8;
  std::vector<std::unique_ptr<Store>> stores;
  for (int i = 0; i < kServers; ++i) stores.push_back(MakeStore(db_, false, 1));
  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (auto& store : stores) {
    threads.emplace_back([&failures, &store] {
      try {
        store->Open();
      } catch (const DatabaseError& error) {
        ADD_FAILURE() << error.what();
        ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(stores[0]->ClaimName(MakeId(1), "Ana", 2, 1), Store::ClaimResult::kAccepted);
  EXPECT_EQ(stores[7]->ClaimName(MakeId(2), "ANA", 2, 1), Store::ClaimResult::kTaken);
}

// A database set up by a server of the first PostgreSQL schema, with the keys it gave: two
// look-alike names that it let two players hold.
void WriteFirstPostgresSchema(const std::string& location,
                              const std::vector<std::pair<std::string, std::string>>& names) {
  PGconn* db = PQconnectdb(location.c_str());
  ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
  auto exec = [db](const std::string& sql) {
    PGresult* result = PQexec(db, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
    PQclear(result);
  };
  exec(R"sql(
    SET client_min_messages = warning;
    CREATE TABLE installation (
      seq bigint GENERATED ALWAYS AS IDENTITY, id text PRIMARY KEY, name text,
      name_key text UNIQUE, version integer NOT NULL DEFAULT 0,
      product integer NOT NULL DEFAULT 0, classic_score integer NOT NULL DEFAULT 0,
      classic_stage integer NOT NULL DEFAULT 0, classic_games integer NOT NULL DEFAULT 0,
      fun_score integer NOT NULL DEFAULT 0, fun_stage integer NOT NULL DEFAULT 0,
      fun_games integer NOT NULL DEFAULT 0, extreme_score integer NOT NULL DEFAULT 0,
      extreme_games integer NOT NULL DEFAULT 0, extreme_combo integer NOT NULL DEFAULT 0,
      banner_opens integer NOT NULL DEFAULT 0, interstitials integer NOT NULL DEFAULT 0,
      videos integer NOT NULL DEFAULT 0, language text NOT NULL DEFAULT '');
    CREATE TABLE health (id integer PRIMARY KEY CHECK (id = 1), checked_at bigint NOT NULL,
                         checks bigint NOT NULL);
    CREATE TABLE schema_version (only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
                                 version integer NOT NULL);
    INSERT INTO schema_version (version) VALUES (1);
  )sql");
  for (const auto& [id, name] : names) {
    const char* values[] = {id.c_str(), name.c_str()};
    PGresult* result =
        PQexecParams(db, "INSERT INTO installation (id, name, name_key) VALUES ($1, $2, lower($2))",
                     2, nullptr, values, nullptr, nullptr, 0);
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
    PQclear(result);
  }
  PQfinish(db);
}

TEST_F(MigrateTest, AnOlderSchemaGivesStoredNamesTodaysKeysAndTheFirstHolderKeepsALook) {
  const std::string bill = MakeId(1), billCopy = MakeId(2), pablo = MakeId(3), copy = MakeId(4);
  WriteFirstPostgresSchema(db_, {{bill, "Bill99"},
                                 {billCopy, "BiII99"},
                                 {pablo, "Pablo"},
                                 {copy,
                                  "\xE1\x8F\xA2"  // Cherokee TLV
                                  "ablo"}});
  auto store = MakeStore(db_, false, 1);
  store->Open();
  EXPECT_EQ(store->CountInstallations(), 4u);
  EXPECT_EQ(store->Find(billCopy)->name, "BiII99") << "nobody loses a name";
  EXPECT_EQ(store->ClaimName(billCopy, "BiII99", 2, 1), Store::ClaimResult::kTaken);
  EXPECT_EQ(store->ClaimName(copy,
                             "\xE1\x8F\xA2"
                             "ablo",
                             2, 1),
            Store::ClaimResult::kTaken);
  EXPECT_EQ(store->ClaimName(MakeId(5), "PABLO", 2, 1), Store::ClaimResult::kTaken);
  EXPECT_EQ(store->ClaimName(bill, "bill99", 2, 1), Store::ClaimResult::kAccepted);
  // Opened again, it changes nothing more.
  auto again = MakeStore(db_, false, 1);
  EXPECT_EQ(again->ClaimName(MakeId(6), "Bi1l99", 2, 1), Store::ClaimResult::kTaken);
  EXPECT_EQ(again->Find(bill)->name, "bill99");
  // The verified scores' table came with the upgrade, empty: no world record yet.
  EXPECT_EQ(again->GetWorldRecords().fun, 0);
  EXPECT_EQ(again->StoreVerified(bill, {GameType::Divertido, 5000, 2, "TP1 line"}).fun, 5000);
  ASSERT_EQ(again->TopVerified(GameType::Divertido, 3).size(), 1u);
  EXPECT_EQ(again->TopVerified(GameType::Divertido, 3)[0].name, "bill99");
}

TEST(RedactLocation, HidesPasswordsAndNothingElse) {
  struct Case {
    std::string location;
    std::string logged;
  } cases[] = {
      {"scores.db", "scores.db"},
      {"/var/lib/a:b@c.db", "/var/lib/a:b@c.db"},
      {"postgresql://scores@db1/trespicos", "postgresql://scores@db1/trespicos"},
      {"postgresql://scores:s3cr@t@db1:5432/trespicos",
       "postgresql://scores:***@db1:5432/trespicos"},
      {"postgres://u:p@h/d?sslmode=require&password=x&connect_timeout=5",
       "postgres://u:***@h/d?sslmode=require&password=***&connect_timeout=5"},
      {"postgresql:///trespicos?host=/run/postgresql",
       "postgresql:///trespicos?host=/run/postgresql"},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactLocation(c.location), c.logged) << c.location;
}

}  // namespace
}  // namespace tpserver
