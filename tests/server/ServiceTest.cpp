// The protocol and the pages, driven in-process against a real store of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Database.h"
#include "PartidaJugada.h"
#include "PgCluster.h"
#include "Service.h"
#include "TestSupport.h"
#include "rules/Limites.h"

namespace tpserver {
namespace {

using tptest::Counts;
using tptest::MakeId;
using tptest::NameQuery;
using tptest::RecordsQuery;

// Both ids are 15 letters and digits. BadInputIsRefusedAndStoresNothing shows that 14 characters,
// 16 characters or a hyphen are refused.
const std::string kAna = "AnaAnaAnaAnaAn1";
const std::string kLuis = "LuisLuisLuisLu2";

// Builds the store and the service on first use, not in SetUp, so a test can still change config_
// or db_ in its opening lines. Such changes belong before the first call of service(), database(),
// Game() or Page().
class StoreFixture : public tptest::StoreTest {
 protected:
  // Turns the limiter off, so tests that send many requests from one address through Handle are
  // not refused. ClientsOverTheRateGet429 turns it on again.
  StoreFixture() { config_.rateLimit = 0; }

  Service& service() {
    if (!service_) {
      // The store has to exist before the service, which is given a reference to it.
      database_ = MakeStore(db_, false, 4);
      service_ = std::make_unique<Service>(config_, *database_);
    }
    return *service_;
  }
  // Goes through service() so that the store exists even when a test looks into it before sending
  // anything.
  Store& database() {
    service();
    return *database_;
  }
  // Hands over the bare query, with no path, method or client address. Tests about those call
  // Handle instead.
  Response Game(const std::string& query) { return service().GameRequest(query); }
  std::string Page(std::string_view acceptLanguage) {
    Response response = service().RecordsPage(acceptLanguage);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.contentType, "text/html; charset=utf-8");
    return response.body;
  }

  Config config_;
  std::unique_ptr<Store> database_;
  // Declared after database_, so it is destroyed first and the service does not outlive the store
  // it works on. Tests that reset both by hand keep the same order.
  std::unique_ptr<Service> service_;
};

// What a SQLite file alone can go through.
using SqliteServiceTest = StoreFixture;

using ServiceTest = tptest::OnEachBackend<StoreFixture>;

INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, tptest::AllBackends(), tptest::BackendName);

// Two installations compete for one name, spelled with different case, a trailing space and no
// accent. The accented letter is two bytes in UTF-8, so folding ASCII letters alone would let the
// upper-case spelling through.
TEST_P(ServiceTest, NameIsHeldByOneInstallationWhateverItsCase) {
  EXPECT_EQ(Game(NameQuery(kAna, "Jos\xC3\xA9")).body, "pjok");
  EXPECT_EQ(Game(NameQuery(kAna, "Jos\xC3\xA9")).body, "pjok") << "again for the same one";
  EXPECT_EQ(Game(NameQuery(kLuis, "JOS\xC3\x89")).body, "pjya");
  EXPECT_EQ(Game(NameQuery(kLuis, "jos\xC3\xA9 ")).body, "pjya");
  EXPECT_EQ(Game(NameQuery(kLuis, "Jose")).body, "pjok") << "without the accent it is another";

  // The holder may change the case of its own name, and a new name frees the old one.
  EXPECT_EQ(Game(NameQuery(kAna, "JOS\xC3\xA9")).body, "pjok");
  // The answer pjok alone would not show whether the new spelling was saved; the stored name does.
  EXPECT_EQ(database().Find(kAna)->name, "JOS\xC3\xA9");
  EXPECT_EQ(Game(NameQuery(kAna, "Pepa")).body, "pjok");
  // Free again because its holder became Pepa one line earlier. The other installation gives up
  // Jose to take it.
  EXPECT_EQ(Game(NameQuery(kLuis, "jos\xC3\xA9")).body, "pjok");
  EXPECT_EQ(database().Find(kLuis)->name, "jos\xC3\xA9");
}

// Each pair: a name a player holds, and one that reads the same on the records page.
TEST_P(ServiceTest, ANameThatLooksLikeAnotherPlayersIsTaken) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ana M\xC2\xAA", "\xD0\x90na M\xC2\xAA"},  // Cyrillic A
      {"Eva M\xC2\xAA",
       "Ev\xE2\x80\x8B"
       "a M\xC2\xAA"},                  // zero-width space
      {"Jos\xC3\xA9", "Jose\xCC\x81"},  // combining accent
      {"Carmen", "Carrnen"},
      {"Paco", "\xEF\xBC\xB0\xEF\xBD\x81\xEF\xBD\x83\xEF\xBD\x8F"},  // full-width
      {"Pablo",
       "\xE1\x8F\xA2"
       "ablo"},                             // Cherokee TLV
      {"Mateo", "M\xE1\x8E\xAATEO"},        // Cherokee GO
      {"Bill99", "BiII99"},                 // capital I
      {"BOB", "\xD0\x92\xD0\x9E\xD0\x92"},  // Cyrillic capitals
      {"Sara Luz", "Sara\xE3\x85\xA4Luz"},  // Hangul filler
  };
  int n = 0;
  for (const auto& [held, lookAlike] : cases) {
    // Ids are new for each pair, so a name held from one pair cannot affect the next. For Carmen,
    // n is 3: the holder is MakeId(1003) and the rival MakeId(2003).
    const std::string holder = MakeId(1000 + n);
    const std::string other = MakeId(2000 + n);
    ++n;
    EXPECT_EQ(Game(NameQuery(holder, held)).body, "pjok") << tptest::EncodeName(held);
    EXPECT_EQ(Game(NameQuery(other, lookAlike)).body, "pjya") << tptest::EncodeName(lookAlike);
    // The refusal must not leave even a row without a name behind.
    EXPECT_FALSE(database().Find(other)) << tptest::EncodeName(lookAlike);
    // The comparison has to pass over the asker's own row, or a holder could not change to a
    // spelling that looks like its present name.
    EXPECT_EQ(Game(NameQuery(holder, lookAlike)).body, "pjok") << "the holder may retype it";
  }
}

TEST_P(ServiceTest, HeadStoresNothing) {
  auto head = [&](std::string_view path, std::string_view query = "") {
    // The last field, true, marks the request as a HEAD.
    return service().Handle({path, query, "", "127.0.0.1", true});
  };
  const std::string records = RecordsQuery(kAna, {500});
  const std::string name = NameQuery(kLuis, "Luis");
  for (const std::string* query : {&records, &name}) {
    Response refused = head("/juegos/trespicos/conexmovil.php", *query);
    EXPECT_EQ(refused.status, 405);
    EXPECT_EQ(refused.headers.back(), (std::pair<std::string, std::string>{"Allow", "GET"}));
  }
  EXPECT_EQ(head("/healthz").status, 405) << "the health check writes";
  // Counts rows of any installation, so a stray row under another id would show as well.
  EXPECT_EQ(database().CountInstallations(), 0u);
  EXPECT_EQ(head("/records/trespicos/").status, 200) << "a page writes nothing";
}

TEST_F(SqliteServiceTest, DatabaseRemovedWhileRunningWritesNothingUntilOneIsBack) {
  // The first send makes the store create and open its file, so the removal below hits a database
  // in use.
  ASSERT_EQ(Game(RecordsQuery(kAna, {100})).status, 200);
  // SQLite's write-ahead log and shared-memory files go too, so nothing of the old database stays
  // in the folder. On Linux a removed file that is still open can be written to, and such a write
  // would succeed yet be lost once the file is closed.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db_ + suffix);

  // Repeated to show that the failure lasts: an earlier attempt must not have created a file that
  // a later one then accepts.
  for (int i = 0; i < 3; ++i) {
    Response records = Game(RecordsQuery(kLuis, {200 + i}));
    EXPECT_EQ(records.status, 503);
    EXPECT_EQ(records.body, "noconex");
    EXPECT_EQ(Game(NameQuery(kLuis, "Luis")).body, "noconex");
    EXPECT_EQ(service().Health().status, 503);
  }
  EXPECT_FALSE(std::filesystem::exists(db_)) << "no empty database in its place";

  // The operator puts a database back: it is used from the next request.
  {
    // The block closes this second connection before the service sends anything to the restored
    // file.
    Database restored(db_, false);
    restored.Open();
  }
  EXPECT_EQ(Game(RecordsQuery(kLuis, {300})).body, "ok#0#0#0#0#");
  EXPECT_EQ(service().Health().status, 200);
  // The service goes before the store it refers to, and both are closed before the file is read
  // afresh.
  service_.reset();
  database_.reset();
  Database reread(db_, false);
  EXPECT_EQ(reread.Find(kLuis)->figures.classicScore, 300);
  // Her 100 points went into the removed file and must not reappear in the new one.
  EXPECT_FALSE(reread.Find(kAna)) << "only what reached this file is in it";
}

TEST_F(SqliteServiceTest, DatabaseReplacedWhileRunningIsNotWrittenBehindItsBack) {
  ASSERT_EQ(Game(RecordsQuery(kAna, {100})).status, 200);
  const std::string other = dir_.File("other.db");
  {
    Database replacement(other, false);
    Figures figures;
    figures.version = 2;
    figures.classicScore = 50;
    // A row the running server has never seen. Finding it unchanged at the end shows that the
    // replacement was taken as it is.
    replacement.StoreFigures(kLuis, figures);
  }
  // The rename swaps the file in one step. The server's open handle still points to the old file,
  // which no longer has this name.
  std::filesystem::rename(other, db_);

  // The send that finds the other file is refused; the next ones go to the file now there.
  EXPECT_EQ(Game(RecordsQuery(kAna, {150})).status, 503);
  EXPECT_EQ(Game(RecordsQuery(kAna, {200})).body, "ok#0#0#0#0#");
  service_.reset();
  database_.reset();
  Database reread(db_, false);
  EXPECT_EQ(reread.Find(kLuis)->figures.classicScore, 50);
  // The 200 of the accepted send, stored next to the row the replacement brought with it.
  EXPECT_EQ(reread.Find(kAna)->figures.classicScore, 200);
}

// The query is split at "&" before the value is decoded: %26 becomes an ampersand within the name
// and does not end the parameter. So a+b%20c%26d%3D is stored as "a+b c&d=".
TEST_P(ServiceTest, NameArrivesPercentEncodedWithPlusAsAPlus) {
  EXPECT_EQ(Game("ver=2&nus=" + kAna + "&nom=a+b%20c%26d%3D&pro=1&nno=1").body, "pjok");
  EXPECT_EQ(database().Find(kAna)->name, "a+b c&d=");
}

TEST_P(ServiceTest, NamesBreakingTheRulesAreRefusedAndNotStored) {
  // Covers names too short or too long, control characters, names with nothing visible in them and
  // text that is not valid UTF-8. The one with a zero byte gives its length of 4, because a plain
  // literal would end at that byte. The accented pair has four bytes but two code points, so
  // counting bytes would wrongly accept it.
  const std::string names[] = {
      "ab",
      "1234567890123456",
      "a\tb",
      "abc\x7F",
      "   ",
      "\xC2\xA0\xC2\xA0\xC2\xA0",
      "ab\u202Ecd",  // a right-to-left override
      std::string("ab\0c", 4),
      "\377\376abc",
      "\xC3\xA9\xC3\xA9",
      "\xC2\xAD\xC2\xAD\xC2\xAD",
      "\xE2\xA0\x80\xE2\xA0\x80\xE2\xA0\x80",
      "\xF3\xA0\x81\x81\xF3\xA0\x81\x82\xF3\xA0\x81\x83",
  };
  for (const std::string& name : names) {
    Response response = Game(NameQuery(kAna, name));
    // A refused name is still a 200, since the game shows the body of 2xx answers only.
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "pjya") << tptest::EncodeName(name);
  }
  // Checked once after the loop, because all the names were sent for the same installation.
  EXPECT_FALSE(database().Find(kAna));
  // The edges themselves are fine: 3 and 15 code points, however many bytes.
  EXPECT_EQ(Game(NameQuery(kAna, "\xC3\xA9\xC3\xA9\xC3\xA9")).body, "pjok");
  // One two-byte letter and 14 others: 15 code points in 16 bytes.
  EXPECT_EQ(Game(NameQuery(kLuis, "\xC3\xB1" + std::string(14, 'x'))).body, "pjok");
}

TEST_P(ServiceTest, OldGamesAreToldToUpdateAndNothingIsStored) {
  // Set before the first request, which builds the service from config_. Versions 1 and 2 are then
  // too old, while 3 and 4 are served.
  config_.minVersion = 3;
  EXPECT_EQ(Game(NameQuery(kAna, "Ana", 2)).body, "actualiza");
  EXPECT_EQ(Game(RecordsQuery(kAna, {100}, 2)).body, "actualiza");
  // This query lacks nearly all the parameters. The version must be judged before the rest, or an
  // old game would get a 400 instead of being told to update.
  EXPECT_EQ(Game("ver=1&nno=0").body, "actualiza") << "even when it sends an older query";
  EXPECT_EQ(database().CountInstallations(), 0u);
  EXPECT_EQ(Game(NameQuery(kAna, "Ana", 3)).body, "pjok");
  EXPECT_EQ(Game(RecordsQuery(kAna, {100}, 4)).body, "ok#0#0#0#0#");
  EXPECT_EQ(database().Find(kAna)->figures.classicScore, 100);
}

TEST_F(SqliteServiceTest, UnusableDatabaseGivesNoconexAndRecoversOnceFixed) {
  // Changed before the store is first used, so the service starts on a path whose folder does not
  // exist.
  db_ = dir_.File("missing/scores.db");
  Response name = Game(NameQuery(kAna, "Ana"));
  EXPECT_EQ(name.status, 200) << "the game only shows bodies of 2xx answers";
  EXPECT_EQ(name.body, "noconex");
  Response records = Game(RecordsQuery(kAna, {100}));
  EXPECT_EQ(records.status, 503);
  // The game's answers separate the world records with "#", so a body without one cannot be taken
  // for a list of zeros.
  EXPECT_EQ(records.body.find('#'), std::string::npos) << "no world records to take";
  EXPECT_EQ(service().Health().status, 503);
  EXPECT_EQ(service().RecordsPage("").status, 503);

  // Making the folder is the whole repair. The same service must open the database at the next
  // request, with no restart.
  std::filesystem::create_directory(dir_.File("missing"));
  EXPECT_EQ(Game(NameQuery(kAna, "Ana")).body, "pjok");
  EXPECT_EQ(service().Health().status, 200);
}

TEST_P(ServiceTest, FiguresMergeAsTheMaximumWhateverTheOrder) {
  //                  crec cfas cpar frec ffas fpar erec epar ecom bann inte vide
  const Counts newer = {900, 7, 12, 300, 4, 6, 5000, 3, 9, 1, 2, 3};
  // Lower in some slots and higher in others, so neither "keep the first" nor "keep the last"
  // gives the expected row. Classic score 900 and 800 give 900, classic stage 7 and 8 give 8.
  const Counts older = {800, 8, 11, 310, 3, 5, 4000, 4, 8, 0, 5, 2};
  EXPECT_EQ(Game(RecordsQuery(kAna, newer, 2, "Spa")).body, "ok#0#0#0#0#");
  EXPECT_EQ(Game(RecordsQuery(kAna, older, 2, "Eng")).body, "ok#0#0#0#0#");

  std::optional<Installation> stored = database().Find(kAna);
  ASSERT_TRUE(stored);
  // The whole struct is compared, so a field that is stored by mistake or left out also fails the
  // test.
  Figures expected;
  expected.version = 2;
  expected.product = 1;
  expected.classicScore = 900;
  expected.classicStage = 8;
  expected.classicGames = 12;
  expected.funScore = 310;
  expected.funStage = 4;
  expected.funGames = 6;
  expected.extremeScore = 5000;
  expected.extremeGames = 4;
  expected.extremeCombo = 9;
  expected.bannerOpens = 1;
  expected.interstitials = 5;
  expected.videos = 3;
  expected.language = "Eng";  // as last sent
  EXPECT_EQ(stored->figures, expected);
  // Sending figures creates the row without a name.
  EXPECT_EQ(stored->name, "");
}

// A made-up send cannot post a world record: figures beyond what the rules
// give up to the stage sent, or with no game to come from, are refused and
// stored nowhere. The bounds come from the rules' own awards.
TEST_P(ServiceTest, FiguresNoGameCanProduceAreRefused) {
  // The limit for a score depends on the stage sent with it: this one holds for stage 1 of
  // classic, the next for fun up to stage 3.
  const int64_t clasico1 = reglas::PuntosMaximos(reglas::TipoJuego::Clasico, 1);
  const int64_t divertido3 = reglas::PuntosMaximos(reglas::TipoJuego::Divertido, 3);
  const int64_t extremo = reglas::PuntosMaximos(reglas::TipoJuego::Extremo, 1);
  // The rules count in 64 bits and a send carries 32. The explicit cast is needed because a braced
  // list does not accept a narrowing conversion.
  const auto n = [](int64_t v) { return static_cast<int32_t>(v); };
  struct Caso {
    const char* que;
    Counts counts;
    bool aceptado;
  };
  // Limits come in pairs, the largest value allowed and the same plus one, so a bound that is off
  // by one in either direction is caught.
  const Caso casos[] = {
      {"the most the first classic stage gives", {n(clasico1), 1, 1}, true},
      {"one point more", {n(clasico1) + 1, 1, 1}, false},
      {"a world record out of thin air", {2147483647, 1, 1}, false},
      {"a score with no game", {500, 1, 0}, false},
      {"a stage with no game", {0, 3, 0}, false},
      {"fun up to its third stage", {0, 0, 0, n(divertido3), 3, 2}, true},
      {"fun past it", {0, 0, 0, n(divertido3) + 1, 3, 2}, false},
      {"extreme's one stage", {0, 0, 0, 0, 0, 0, n(extremo), 1, reglas::kBonusComboMaximo}, true},
      {"extreme past it", {0, 0, 0, 0, 0, 0, n(extremo) + 1, 1}, false},
      {"a combo longer than the table",
       {0, 0, 0, 0, 0, 0, 100, 1, reglas::kBonusComboMaximo + 1},
       false},
      {"a combo with no extreme game", {0, 0, 0, 0, 0, 0, 0, 0, 30}, false},
      {"nothing played yet", {}, true},
  };
  int k = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    // A new id for each case, so that Find tells about this send alone. The first case gets
    // MakeId(5000), which is looked up again after the loop.
    const std::string id = MakeId(5000 + k++);
    // The figures must go out exactly as listed. RecordsQuery would not do: elsewhere in these
    // tests a score given to it with no games is accepted.
    const Response r = Game(tptest::RecordsQueryAsIs(id, c.counts));
    EXPECT_EQ(r.status, c.aceptado ? 200 : 400) << r.body;
    EXPECT_EQ(database().Find(id).has_value(), c.aceptado) << "refused sends store nothing";
  }
  EXPECT_EQ(database().Find(MakeId(5000))->figures.classicScore, n(clasico1));
  EXPECT_EQ(database().GetWorldRecords().classic, 0) << "a send of figures is no world record";
}

// The figures' sends feed each installation's own row; the world records are the best verified
// scores, which only a game's line replayed to its claim gives.
TEST_P(ServiceTest, WorldRecordsAreTheBestVerifiedScores) {
  EXPECT_EQ(Game(RecordsQuery(kAna, {1500, 1, 1, 200, 1, 1, 20400, 1})).body, "ok#0#0#0#0#");

  const partida::Partida clasico = tptest::PartidaJugada(reglas::TipoJuego::Clasico, 41, 3);
  const partida::Partida divertido = tptest::PartidaJugada(reglas::TipoJuego::Divertido, 42, 3);
  const partida::Partida extremo = tptest::PartidaJugada(reglas::TipoJuego::Extremo, 43, 2);
  // A score of zero would look the same as no record in the answers below.
  ASSERT_GT(clasico.puntos, 0);
  auto linea = [](const std::string& id, const partida::Partida& p) {
    return protocolo::CuerpoPartida(id, partida::Escribir(p));
  };
  // The part of the answer that stays the same once classic and fun have a record. The answers
  // grow line by line: first the classic score with zeros, then classic and fun, then all three.
  const std::string wr = [&] {
    return "ok#" + std::to_string(clasico.puntos) + "#" + std::to_string(divertido.puntos) + "#";
  }();
  EXPECT_EQ(service().GameLine(linea(kLuis, clasico)).body,
            "ok#" + std::to_string(clasico.puntos) + "#0#0#0#");
  EXPECT_EQ(service().GameLine(linea(kAna, divertido)).body, wr + "0#0#");
  EXPECT_EQ(service().GameLine(linea(kAna, extremo)).body,
            wr + std::to_string(extremo.puntos) + "#0#");
  // The answer to a figures' send carries them too, and a lower line changes nothing.
  partida::Partida peor = tptest::PartidaJugada(reglas::TipoJuego::Clasico, 44, 1);
  // Guards the test's own data: the line must really be lower for the next check to mean anything.
  ASSERT_LT(peor.puntos, clasico.puntos);
  EXPECT_EQ(service().GameLine(linea(MakeId(7), peor)).status, 200);
  // The 900 in this send must not appear; the first number stays the verified classic score.
  EXPECT_EQ(Game(RecordsQuery(kLuis, {900, 1, 1})).body,
            wr + std::to_string(extremo.puntos) + "#0#");
  EXPECT_EQ(database().GetWorldRecords().classic, clasico.puntos);
  // The same installation's better line replaces its own.
  partida::Partida mejor = tptest::PartidaJugada(reglas::TipoJuego::Divertido, 45, 5);
  // Only a higher score shows that the old line is replaced, so the sample games must differ in
  // this direction.
  ASSERT_GT(mejor.puntos, divertido.puntos);
  EXPECT_EQ(service().GameLine(linea(kAna, mejor)).status, 200);
  const std::vector<LeaderboardRow> fun = database().TopVerified(GameType::Divertido, 5);
  // Both fun lines came from one installation, which keeps a single place in the ranking.
  ASSERT_EQ(fun.size(), 1u);
  EXPECT_EQ(fun[0].score, mejor.puntos);
}

// A line that is not the game it claims is refused with the protocol's 400 and keeps nothing.
TEST_P(ServiceTest, GameLinesTheReplayDoesNotReachAreRefused) {
  partida::Partida p = tptest::PartidaJugada(reglas::TipoJuego::Divertido, 46, 3);
  // Each bad line starts as a copy of the good game with one thing changed, so the refusal has a
  // single cause.
  partida::Partida mas = p;
  mas.puntos += 1;
  partida::Partida rapido = p;
  // Makes one event come after 2 ms, too fast for a touch, while the claimed score stays the same.
  rapido.eventos[3].ms = 2;
  const std::string buena = partida::Escribir(p);
  struct Caso {
    const char* que;
    std::string cuerpo;
  };
  // The first two cases are well-formed lines that fail as games. The others are wrong in form:
  // cut short by six characters, without a valid id, with a second line or over the size limit.
  const std::vector<Caso> casos{
      {"a point more", protocolo::CuerpoPartida(kAna, partida::Escribir(mas))},
      {"touches too fast", protocolo::CuerpoPartida(kAna, partida::Escribir(rapido))},
      {"cut short", protocolo::CuerpoPartida(kAna, buena.substr(0, buena.size() - 6))},
      {"no id", buena},
      {"a made-up id", protocolo::CuerpoPartida("short", buena)},
      {"two lines", protocolo::CuerpoPartida(kAna, buena + "\n" + buena)},
      {"too long", protocolo::CuerpoPartida(kAna, buena + std::string(kMaxLineBodyBytes, '1'))},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const Response r = service().GameLine(c.cuerpo);
    EXPECT_EQ(r.status, 400) << r.body;
  }
  // Checked after all the cases, so one wrongly stored line is enough to fail.
  EXPECT_TRUE(database().TopVerified(GameType::Divertido, 5).empty());
  EXPECT_EQ(database().GetWorldRecords().fun, 0);
  // The same refusal again and again is one line in the log.
  ::testing::internal::CaptureStderr();
  // The loop above already sent this line once, before the capture began, and that was the time it
  // was logged. Twenty more must add nothing, hence the expected count of 0 and not 1.
  for (int i = 0; i < 20; ++i) service().GameLine(casos[0].cuerpo);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 0) << "logged at its first time already";
  // Only a POST reaches it.
  Request get;
  get.path = "/juegos/trespicos/partida.php";
  EXPECT_EQ(service().Handle(get).status, 405);
  Request post = get;
  post.post = true;
  const std::string cuerpo = protocolo::CuerpoPartida(kAna, buena);
  post.body = cuerpo;
  // The unchanged game is accepted in the end, which shows that the refusals above were due to the
  // changes made to it.
  EXPECT_EQ(service().Handle(post).status, 200);
  EXPECT_EQ(database().GetWorldRecords().fun, p.puntos);
}

// The page ranks the verified scores and lists the others apart, marked.
TEST_P(ServiceTest, RecordsPageMarksScoresNotVerified) {
  EXPECT_EQ(Game(NameQuery(kAna, "Ana")).body, "pjok");
  EXPECT_EQ(Game(NameQuery(kLuis, "Luis")).body, "pjok");
  const partida::Partida p = tptest::PartidaJugada(reglas::TipoJuego::Clasico, 41, 3);
  ASSERT_EQ(service().GameLine(protocolo::CuerpoPartida(kAna, partida::Escribir(p))).status, 200);
  // 5000 points above the verified score, at a stage high enough to be accepted. Sorted by score
  // alone, Luis would come first.
  ASSERT_EQ(Game(RecordsQuery(kLuis, {p.puntos + 5000, 4, 1})).status, 200);
  const std::string page = Page("en");
  // Searching with the angle brackets finds the name as the whole text of an element, not as part
  // of a longer word.
  const std::size_t ana = page.find(">Ana<");
  const std::size_t marca = page.find("not verified");
  const std::size_t luis = page.find(">Luis<");
  ASSERT_NE(ana, std::string::npos) << page;
  ASSERT_NE(marca, std::string::npos) << page;
  ASSERT_NE(luis, std::string::npos) << page;
  // Offsets in the page stand for the order a reader sees: Ana, then the mark, then Luis.
  EXPECT_LT(ana, marca);
  EXPECT_LT(marca, luis) << "the higher unverified score comes after the verified one";
}

// Every way a query can be wrong, each answered 400 with a one-line reason and nothing stored.
TEST_P(ServiceTest, BadInputIsRefusedAndStoresNothing) {
  const std::string good = RecordsQuery(kAna, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const std::string goodName = NameQuery(kAna, "Ana");
  // Cuts the query at each "&" and leaves out the pieces that start with the key and "=". Taking
  // nus out of ver=2&nus=X&pro=1 gives ver=2&pro=1. Including the "=" keeps pais from matching
  // pais2.
  auto without = [](const std::string& query, const std::string& key) {
    std::string out;
    std::size_t start = 0;
    while (start <= query.size()) {
      // For the last piece find gives npos, which min turns into the end of the query. start then
      // moves past the size and the loop ends.
      std::size_t end = std::min(query.find('&', start), query.size());
      std::string piece = query.substr(start, end - start);
      if (piece.rfind(key + "=", 0) != 0) out += (out.empty() ? "" : "&") + piece;
      start = end + 1;
    }
    return out;
  };
  // The new value goes to the end of the query. ParameterOrderDoesNotMatter shows that the
  // position is no reason to refuse it, so the value must be.
  auto replaced = [&](const std::string& query, const std::string& key, const std::string& v) {
    return without(query, key) + "&" + key + "=" + v;
  };

  std::vector<std::string> queries;
  // One query for each parameter, lacking just that one, so none can become optional unnoticed.
  for (const char* key : {"ver", "nus", "pro", "nno", "crec", "cfas", "cpar", "frec", "ffas",
                          "fpar", "erec", "epar", "ecom", "bann", "inte", "vide", "pais"}) {
    queries.push_back(without(good, key));
  }
  for (const char* key : {"ver", "nus", "nom", "pro"}) queries.push_back(without(goodName, key));
  // Among the values, 2147483648 is one more than a 32-bit figure can hold, and %31 is an encoded
  // "1": figures must be plain digits, while names are decoded.
  queries.insert(queries.end(), {
                                    good + "&crec=5",  // repeated
                                    good + "&ver=2",
                                    goodName + "&nno=1",
                                    good + "&foo=1",    // unknown
                                    good + "&nom=Ana",  // a name parameter in a records request
                                    goodName + "&crec=1",
                                    replaced(good, "crec", "-1"),
                                    replaced(good, "crec", "2147483648"),
                                    replaced(good, "vide", "1.5"),
                                    replaced(good, "cfas", ""),
                                    replaced(good, "inte", "+1"),
                                    replaced(good, "bann", "%31"),
                                    replaced(good, "ver", "dos"),
                                    replaced(good, "pro", "-1"),
                                    replaced(good, "nus", "AnaAnaAnaAnaAn"),
                                    replaced(good, "nus", "AnaAnaAnaAnaAn12"),
                                    replaced(good, "nus", "AnaAnaAnaAnaA-1"),
                                    replaced(good, "nus", ""),
                                    replaced(good, "pais", "Spai"),
                                    replaced(good, "pais", "Sp1"),
                                    replaced(good, "nno", "2"),
                                    replaced(goodName, "nom", "An%G1"),
                                    replaced(goodName, "nom", "Ana%"),
                                    "",
                                    "&&",
                                    good + "&",
                                    "nno",
                                    good + "&pais2=" + std::string(2100, 'a'),  // over-long
                                });
  for (const std::string& query : queries) {
    Response response = Game(query);
    EXPECT_EQ(response.status, 400) << query.substr(0, 200);
    ASSERT_FALSE(response.body.empty());
    // The first newline must be the last character, so the reason is exactly one line.
    EXPECT_EQ(response.body.find('\n'), response.body.size() - 1) << response.body;
    EXPECT_EQ(response.body.find(kAna), std::string::npos) << "the id is not echoed";
  }
  EXPECT_EQ(database().CountInstallations(), 0u);
  // The same fixture, untouched, is accepted.
  EXPECT_EQ(Game(good).status, 200);
  EXPECT_EQ(Game(goodName).body, "pjok");
}

TEST_P(ServiceTest, ParameterOrderDoesNotMatter) {
  EXPECT_EQ(Game("nno=1&nom=Ana&pro=1&nus=" + kAna + "&ver=2").body, "pjok");
}

TEST_P(ServiceTest, RecordsPageEscapesNamesAndShowsTheTopTwenty) {
  ASSERT_EQ(Game(NameQuery(kAna, "<script>x")).body, "pjok");
  ASSERT_EQ(Game(RecordsQuery(kAna, {1234567})).status, 200);
  // Scores run from 1000 to 1024 under 25 different ids, all below the 1234567 of the first
  // player. Place 2 is therefore 1024, place 20 is 1006 and place 21 is 1005.
  for (int i = 0; i < 25; ++i) {
    ASSERT_EQ(Game(RecordsQuery(MakeId(i), {1000 + i, 0, 0, 0, 0, 0, 50})).status, 200);
  }
  ASSERT_EQ(Game(NameQuery(MakeId(24), "Luis & Co")).body, "pjok");

  std::string english = Page("en-GB,en;q=0.8");
  EXPECT_EQ(english.find("<script>x"), std::string::npos);
  // The name and score are looked for as one piece of markup, so the escaped name has to stand in
  // the same row as its score.
  EXPECT_NE(english.find("<td class=\"name\">&lt;script&gt;x</td><td class=\"score\">1,234,567"),
            std::string::npos);
  EXPECT_NE(english.find("<td class=\"rank\">2</td><td class=\"name\">Luis &amp; Co</td>"
                         "<td class=\"score\">1,024</td>"),
            std::string::npos);
  // This player sent figures but no name, and is listed with a dash.
  EXPECT_NE(english.find("<td class=\"rank\">3</td><td class=\"name\">-</td>"), std::string::npos);
  EXPECT_NE(english.find("Classic"), std::string::npos);
  EXPECT_NE(english.find("No scores yet."), std::string::npos) << "nobody played fun";
  // 26 classic players, 20 shown; 25 share the extreme score of 50.
  EXPECT_NE(english.find("<td class=\"rank\">20</td>"), std::string::npos);
  // Holds for the extreme table too, where 25 players tie: equal scores must not stretch the list
  // past 20.
  EXPECT_EQ(english.find("<td class=\"rank\">21</td>"), std::string::npos);
  EXPECT_EQ(english.find("1,005"), std::string::npos) << "21st place";
  EXPECT_NE(english.find("1,006"), std::string::npos) << "20th place";

  // English is accepted here as well, but with a lower weight, so Spanish must win.
  std::string spanish = Page("es-ES,es;q=0.9,en;q=0.5");
  EXPECT_NE(spanish.find("<html lang=\"es\">"), std::string::npos);
  EXPECT_NE(spanish.find("Cl\xC3\xA1sico"), std::string::npos);
  EXPECT_NE(spanish.find("Extremo"), std::string::npos);
  EXPECT_NE(spanish.find("1.234.567"), std::string::npos);
  EXPECT_NE(spanish.find("/politicas/politica-privacidad-aplicaciones/"), std::string::npos);
}

TEST_P(ServiceTest, RoutesEachAddress) {
  // Names other than the defaults show that the routes follow the settings. The default folder
  // must then answer 404.
  config_.dirConex = "tp2";
  config_.dirRecord = "tpr";
  auto get = [&](std::string_view path, std::string_view query = "") {
    return service().Handle({path, query, "", "127.0.0.1"});
  };
  EXPECT_EQ(get("/juegos/tp2/conexmovil.php", NameQuery(kAna, "Ana")).body, "pjok");
  EXPECT_EQ(get("/juegos/trespicos/conexmovil.php", NameQuery(kAna, "Ana")).status, 404);
  EXPECT_EQ(get("/records/tpr/").status, 200);
  Response redirect = get("/records/tpr");
  // Without the final slash the address is not served directly but sent on to the one that has it.
  EXPECT_EQ(redirect.status, 301);
  EXPECT_EQ(redirect.headers.back(),
            (std::pair<std::string, std::string>{"Location", "/records/tpr/"}));
  Response spanish = get("/politicas/politica-privacidad-aplicaciones/");
  EXPECT_EQ(spanish.status, 200);
  EXPECT_NE(spanish.body.find("lang=\"es\""), std::string::npos);
  EXPECT_NE(get("/en/policy/privacy-policy/").body.find("lang=\"en\""), std::string::npos);
  EXPECT_EQ(get("/healthz").body, "ok");
  EXPECT_EQ(get("/").status, 404);
  EXPECT_EQ(get("/records/").status, 404);
}

TEST_P(ServiceTest, ClientsOverTheRateGet429) {
  config_.rateLimit = 1;
  // Two requests may come at once, after which tokens return at one a second. The third request
  // follows immediately and finds the bucket empty.
  config_.rateBurst = 2;
  Request fromAna{"/healthz", "", "", "203.0.113.7"};
  EXPECT_EQ(service().Handle(fromAna).status, 200);
  EXPECT_EQ(service().Handle(fromAna).status, 200);
  Response refused = service().Handle(fromAna);
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(service().Handle({"/healthz", "", "", "203.0.113.8"}).status, 200);
  // A refused game request stores nothing.
  const std::string query = RecordsQuery(kAna, {5});
  // The same client on another path: the bucket belongs to the address, so the one the health
  // checks emptied refuses this too.
  Request records{"/juegos/trespicos/conexmovil.php", query, "", "203.0.113.7"};
  EXPECT_EQ(service().Handle(records).status, 429);
  EXPECT_FALSE(database().Find(kAna));
}

}  // namespace
}  // namespace tpserver
