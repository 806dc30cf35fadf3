// The real binary on a loopback port: start line, signals, HTTP, concurrency and a crash.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "PartidaJugada.h"
#include "PgCluster.h"
#include "Service.h"
#include "Store.h"
#include "TestSupport.h"

namespace tpserver {
namespace {

using tptest::Counts;
using tptest::MakeId;
using tptest::NameQuery;
using tptest::RecordsQuery;
using tptest::ServerProcess;

// The caller owns the client and closes its connection by dropping it, which the tests do before
// they ask the server to stop. Each sending thread makes its own, so requests really overlap. No
// answer within the timeouts gives an empty result, which the tests check before they read a
// status.
std::unique_ptr<httplib::Client> Connect(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_url_encode(false);  // send queries byte for byte, as the game does
  client->set_keep_alive(true);
  client->set_connection_timeout(2, 0);
  client->set_read_timeout(5, 0);
  return client;
}

const std::string kGame = "/juegos/trespicos/conexmovil.php?";

// Takes a wait status, not an exit code. -1 stands for having no status at all and must be ruled
// out before the macros take it apart. Death by a signal makes WIFEXITED false, so a server killed
// by SIGTERM rather than handling it does not pass.
bool ExitedCleanly(int status) {
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads the figures back from the store, with no server of its own.
std::optional<Installation> Stored(const std::string& db, const std::string& id) {
  // The temporary store is gone at the end of this statement, and the result is returned by value.
  // The tests call this after the server has been told to stop, so what they read is what outlived
  // the process.
  return MakeStore(db, false, 1)->Find(id);
}

// Slot by slot, not the larger of two arrays: {5, 1} and {3, 4} give {5, 4}. This is the tests'
// own model of how the store merges two sends.
Counts Max(const Counts& a, const Counts& b) {
  Counts out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::max(a[i], b[i]);
  return out;
}

// The order must be that of the parameters RecordsQuery fills: score, stage and games of classic,
// then of fun, then extreme's score, games and combo, then the three counters. With two entries
// swapped, the load tests would compare one figure with another.
Counts CountsOf(const Figures& f) {
  return {f.classicScore, f.classicStage, f.classicGames,  f.funScore,
          f.funStage,     f.funGames,     f.extremeScore,  f.extremeGames,
          f.extremeCombo, f.bannerOpens,  f.interstitials, f.videos};
}

using ProcessTest = tptest::StoreTest;
// What must hold whichever store the server uses.
using StoreProcessTest = tptest::OnEachBackend<tptest::StoreTest>;
// GoogleTest needs this to turn each TEST_P below into one test per store, with the store's name
// at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, StoreProcessTest, tptest::AllBackends(), tptest::BackendName);

TEST_F(ProcessTest, PrintsItsAddressAndStopsCleanlyOnEitherSignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    // Started inside the loop, so each signal meets a new process. The second one opens the
    // database file the first one left behind.
    ServerProcess server({"--db", db_});
    ASSERT_GT(server.port(), 0) << server.Stderr();
    // regex_match must cover the whole line, so extra text before or after it fails too. The port
    // is left open as [0-9]+ because it differs from run to run.
    EXPECT_TRUE(std::regex_match(
        server.startLine(),
        std::regex(R"(trespicos-server: listening on 127\.0\.0\.1:[0-9]+ \(db .*scores\.db\))")))
        << server.startLine();
    // The client is a temporary and is destroyed with this statement, so no idle connection is
    // open when the signal is sent below.
    auto result = Connect(server.port())->Get("/healthz");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "ok");
    EXPECT_TRUE(ExitedCleanly(server.Signal(signal))) << strsignal(signal);
  }
}

TEST_P(StoreProcessTest, SpeaksTheGameProtocolOverHttp) {
  ServerProcess server({"--db", db_});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  auto client = Connect(server.port());
  const std::string ana = MakeId(1);

  // "+" must survive the HTTP layer as a plus; %20 is the space.
  auto name = client->Get(kGame + "ver=2&nus=" + ana + "&nom=Ana+Mar%C3%ADa%20G&pro=1&nno=1");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->status, 200);
  EXPECT_EQ(name->body, "pjok");
  auto records = client->Get(kGame + RecordsQuery(ana, {1500, 3, 4, 980, 2, 5, 20400}));
  ASSERT_TRUE(records);
  EXPECT_EQ(records->body, "ok#0#0#0#0#") << "figures sent are no world record";
  // A game's line, posted with the id in its body, is replayed into one.
  const partida::Partida p = tptest::PartidaJugada(reglas::TipoJuego::Divertido, 42, 3);
  // The body carries both the id and the written game. The replay must arrive at the score the
  // line claims, and that score then shows up as the second number of the answer, fun's world
  // record.
  auto line = client->Post("/juegos/trespicos/partida.php",
                           protocolo::CuerpoPartida(ana, partida::Escribir(p)), "text/plain");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->status, 200);
  EXPECT_EQ(line->body, "ok#0#" + std::to_string(p.puntos) + "#0#0#");
  // Differs from the accepted game in its claimed score alone, so the 400 can come from nothing
  // but the replay.
  partida::Partida forged = p;
  forged.puntos += 1;
  auto refused =
      client->Post("/juegos/trespicos/partida.php",
                   protocolo::CuerpoPartida(ana, partida::Escribir(forged)), "text/plain");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  // One byte over the limit, the smallest body that is too long.
  auto huge = client->Post("/juegos/trespicos/partida.php", std::string(kMaxLineBodyBytes + 1, 'a'),
                           "text/plain");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 400);
  client = Connect(server.port());  // that refusal closed the connection
  auto lineGet = client->Get("/juegos/trespicos/partida.php");
  ASSERT_TRUE(lineGet);
  EXPECT_EQ(lineGet->status, 405);
  auto bad = client->Get(kGame + RecordsQuery(ana, {-5}));
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);

  auto page = client->Get("/records/trespicos/", {{"Accept-Language", "es-ES,es;q=0.9"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // The literal is split because a hex escape takes in all hex digits after it: written in one
  // piece, \xAD and the "a" would become a single escape. The plus sign is still there, while %20
  // has become a space.
  EXPECT_NE(page->body.find("Ana+Mar\xC3\xAD"
                            "a G"),
            std::string::npos);
  // The extreme score of 20400 sent above, grouped with a dot because the request asked for
  // Spanish.
  EXPECT_NE(page->body.find("20.400"), std::string::npos);
  for (const char* policy :
       {"/politicas/politica-privacidad-aplicaciones/", "/en/policy/privacy-policy/"}) {
    auto result = client->Get(policy);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << policy;
  }
  auto post = client->Post("/healthz", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);

  client.reset();  // an idle kept-alive connection would hold the shutdown back
  EXPECT_TRUE(ExitedCleanly(server.Signal(SIGTERM)));
  EXPECT_EQ(Stored(db_, ana)->name,
            "Ana+Mar\xC3\xAD"
            "a G");
}

TEST_F(ProcessTest, PrintsItsVersion) {
  FILE* output = popen(TRESPICOS_SERVER_BIN " --version", "r");
  ASSERT_TRUE(output);
  std::array<char, 256> text{};
  // At most 255 bytes are read, and the text is compared by the length read, so extra output after
  // the version line would show.
  std::size_t length = fread(text.data(), 1, text.size() - 1, output);
  // pclose gives a status in the form waitpid does, which is what ExitedCleanly expects.
  int status = pclose(output);
  EXPECT_EQ(std::string(text.data(), length), "trespicos-server " TRESPICOS_SERVER_VERSION "\n");
  EXPECT_TRUE(ExitedCleanly(status));
}

TEST_P(StoreProcessTest, HeadAnswersLikeGetButStoresNothing) {
  ServerProcess server({"--db", db_});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  auto client = Connect(server.port());
  const std::string ana = MakeId(1);
  // Both kinds of game request write to the store, so each has to be refused for HEAD.
  for (const std::string& query : {RecordsQuery(ana, {1500}), NameQuery(ana, "Ana")}) {
    auto head = client->Head(kGame + query);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 405);
    EXPECT_EQ(head->get_header_value("Allow"), "GET");
  }
  auto getPage = client->Get("/records/trespicos/");
  auto headPage = client->Head("/records/trespicos/");
  ASSERT_TRUE(getPage && headPage);
  EXPECT_EQ(headPage->status, 200);
  // HEAD announces the size that GET's body has while sending no body itself.
  EXPECT_EQ(headPage->get_header_value("Content-Length"), std::to_string(getPage->body.size()));
  EXPECT_TRUE(headPage->body.empty());
  client.reset();
  EXPECT_TRUE(ExitedCleanly(server.Signal(SIGTERM)));
  EXPECT_FALSE(Stored(db_, ana));
}

// A file-size limit of zero makes every write fail as a full disk would.
TEST_F(ProcessTest, HealthSaysWhetherTheDatabaseCanBeWritten) {
  ServerProcess server({"--db", db_});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  auto client = Connect(server.port());
  ASSERT_EQ(client->Get("/healthz")->status, 200);

  // Just the soft limit drops to zero. The hard limit stays unlimited, so the soft one can be
  // raised again further down without privileges.
  rlimit full{0, RLIM_INFINITY};
  ASSERT_EQ(prlimit(server.pid(), RLIMIT_FSIZE, &full, nullptr), 0);
  auto health = client->Get("/healthz");
  // A write beyond the file-size limit raises SIGXFSZ, whose default action ends the process. Any
  // answer at all therefore shows that the server outlived it.
  ASSERT_TRUE(health) << "still running";
  EXPECT_EQ(health->status, 503);
  auto records = client->Get(kGame + RecordsQuery(MakeId(2), {10}));
  ASSERT_TRUE(records);
  EXPECT_EQ(records->status, 503);

  rlimit room{RLIM_INFINITY, RLIM_INFINITY};
  ASSERT_EQ(prlimit(server.pid(), RLIMIT_FSIZE, &room, nullptr), 0);
  EXPECT_EQ(client->Get("/healthz")->status, 200);
  // The same send that got 503 is now accepted by the same process, so recovery takes no restart.
  EXPECT_EQ(client->Get(kGame + RecordsQuery(MakeId(2), {10}))->status, 200);
  client.reset();
  EXPECT_TRUE(ExitedCleanly(server.Signal(SIGTERM)));
  EXPECT_NE(server.Stderr().find("health check failed"), std::string::npos) << server.Stderr();
}

TEST_F(ProcessTest, ServesWithAnUnusableDatabaseAndLogsWithoutQueries) {
  // SQLite does not create missing parent folders, so this path cannot be opened. The server is
  // still expected to start and listen.
  ServerProcess server({"--db", dir_.File("no/such/dir/scores.db")});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  auto client = Connect(server.port());
  const std::string id = MakeId(77);
  auto name = client->Get(kGame + NameQuery(id, "Secreta"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->status, 200);
  EXPECT_EQ(name->body, "noconex");
  auto records = client->Get(kGame + RecordsQuery(id, {5}));
  ASSERT_TRUE(records);
  EXPECT_EQ(records->status, 503);
  auto health = client->Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503);
  client.reset();
  // The server is stopped before its log is read, so lines written during shutdown are searched as
  // well.
  server.Signal(SIGTERM);

  std::string log = server.Stderr();
  EXPECT_NE(log.find("database"), std::string::npos) << log;
  EXPECT_EQ(log.find(id), std::string::npos) << log;
  EXPECT_EQ(log.find("Secreta"), std::string::npos) << log;
  EXPECT_EQ(log.find("nus="), std::string::npos) << log;
}

TEST_F(ProcessTest, FlagsWinOverTheConfigFile) {
  std::string config = dir_.File("server.toml");
  // The stream is a temporary, closed and flushed at the end of the statement, before the server
  // reads the file.
  std::ofstream(config) << "[server]\nport = 9\n[database]\npath = \"" << db_
                        << "\"\n[game]\ndir_conex = \"otro\"\nmin_version = 5\n";
  ServerProcess server({"--config", config, "--min-version", "2"});  // and --port 0
  ASSERT_GT(server.port(), 0) << server.Stderr();
  EXPECT_NE(server.port(), 9);
  auto client = Connect(server.port());
  // The folder comes from the file and no flag overrides it, which shows the file was really read.
  // The default folder must then answer 404.
  auto name = client->Get("/juegos/otro/conexmovil.php?" + NameQuery(MakeId(5), "Ana"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->body, "pjok") << "version 2 is served: the flag beat min_version = 5";
  auto old = client->Get(kGame + NameQuery(MakeId(5), "Ana"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->status, 404);
  client.reset();
  server.Signal(SIGTERM);
  EXPECT_TRUE(Stored(db_, MakeId(5)));
}

// Each bad setting stops the start with status 2 and one line naming it; what the file holds
// reaches the terminal escaped, never as raw control characters.
TEST_F(ProcessTest, RefusesToStartWithABadConfigFile) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"[game]\ndir_conex = \"../etc\"\n", "dir_conex"},
      {"[server]\nbind = \"127.0.0.1\\u0000x\"\n", "bind: \"127.0.0.1\\x00x\" is not an IP"},
      {"[server]\nbind = \"a\\nb\\u001b[2J\"\n", "bind: \"a\\nb\\x1B[2J\""},
      {"[server]\n\"por\\u0000t\" = 1\n", "server.por\\x00t: unknown setting"},
  };
  for (const Case& c : cases) {
    std::string config = dir_.File("server.toml");
    std::ofstream(config) << c.text;
    ServerProcess server({"--config", config});
    int status = server.WaitExit(10);
    ASSERT_NE(status, -1) << c.text;
    EXPECT_TRUE(WIFEXITED(status)) << c.text;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.text;
    const std::string log = server.Stderr();
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The last character is the line's own newline and is left out. The cast matters where char is
    // signed: a byte such as 0xC3 would be negative and count as below 0x20.
    EXPECT_TRUE(std::none_of(log.begin(), log.end() - 1,
                             [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
        << "a raw control character in: " << log;
  }
}

// Behind a proxy on a dual-stack socket the proxy's IPv4 address arrives as "::ffff:127.0.0.1";
// it is still the trusted proxy, so each player behind it keeps a rate bucket of its own.
TEST_F(ProcessTest, ADualStackSocketStillKnowsItsTrustedProxy) {
  std::string config = dir_.File("server.toml");
  // At 0.01 tokens a second a new one takes 100 seconds, so in practice the burst of 2 is all a
  // player gets during the test.
  std::ofstream(config) << "[server]\nbind = \"::\"\ntrusted_proxies = [\"127.0.0.1\"]\n"
                        << "[database]\npath = \"" << db_ << "\"\n"
                        << "[limits]\nrate_limit = 0.01\nrate_burst = 2\n";
  ServerProcess server({"--config", config});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  ASSERT_NE(server.startLine().find("[::]:"), std::string::npos) << server.startLine();
  auto client = Connect(server.port());  // to 127.0.0.1: an IPv4 peer on an IPv6 socket
  auto from = [&](const char* player) {
    // The path does not exist, so 404 means the request got past the limiter and 429 means it did
    // not.
    auto result = client->Get("/nothing-here", {{"X-Real-IP", player}});
    return result ? result->status : -1;
  };
  EXPECT_EQ(from("203.0.113.1"), 404);
  EXPECT_EQ(from("203.0.113.1"), 404);
  EXPECT_EQ(from("203.0.113.1"), 429) << "the first player's burst is spent";
  // If the mapped address were not recognised as the proxy, both players would draw on the proxy's
  // one bucket and this would be 429.
  EXPECT_EQ(from("203.0.113.2"), 404) << "another player behind the same proxy";
  client.reset();
  EXPECT_TRUE(ExitedCleanly(server.Signal(SIGTERM)));
}

// Eight players at once, each with an id of its own and one id they all share, sending
// figures in a scrambled order: every id ends with the largest value sent for each figure.
TEST_P(StoreProcessTest, ConcurrentSendsLoseNoFigure) {
  ServerProcess server({"--db", db_, "--rate-limit", "0"});
  ASSERT_GT(server.port(), 0) << server.Stderr();
  constexpr int kThreads = 8;
  constexpr int kRequests = 500;
  const std::string shared = MakeId(999);

  // Each thread writes its own map and the vector never grows, so no lock is needed. The main
  // thread reads the maps after the joins.
  std::vector<std::map<std::string, Counts>> sent(kThreads);
  std::atomic<int> failures = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      auto client = Connect(server.port());
      const std::string own = MakeId(100 + t);
      for (int i = 0; i < kRequests; ++i) {
        const std::string& id = i % 2 == 0 ? own : shared;
        Counts counts;
        for (int k = 0; k < 12; ++k) {
          // Scrambles the order: for the first player's first figure, request 126 sends 997794 and
          // request 127 sends 5710. A store that kept the last value instead of the largest would
          // be caught. The sum stays near five million, well within int.
          counts[k] = static_cast<int32_t>((i * 7919 + t * 104729 + k * 31337) % 1000003);
        }
        // Must come before the values are remembered below, so that the expectation is built from
        // the figures after this adjustment.
        counts = tptest::Playable(counts);
        auto result = client->Get(kGame + RecordsQuery(id, counts));
        if (!result || result->status != 200 || result->body.rfind("ok#", 0) != 0) {
          ++failures;
          continue;
        }
        sent[t][id] = Max(sent[t].count(id) ? sent[t][id] : Counts{}, counts);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(failures, 0);

  std::map<std::string, Counts> expected;
  for (const auto& perThread : sent) {
    for (const auto& [id, counts] : perThread) {
      expected[id] = Max(expected.count(id) ? expected[id] : Counts{}, counts);
    }
  }
  auto answer = Connect(server.port())->Get(kGame + RecordsQuery(MakeId(12345), {}));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "ok#0#0#0#0#") << "figures sent are no world record";
  EXPECT_TRUE(ExitedCleanly(server.Signal(SIGTERM)));

  // Eight ids of their own and the shared one make nine.
  ASSERT_EQ(expected.size(), kThreads + 1u);
  for (const auto& [id, counts] : expected) {
    std::optional<Installation> stored = Stored(db_, id);
    ASSERT_TRUE(stored) << id;
    EXPECT_EQ(CountsOf(stored->figures), counts) << id;
  }
}

// SIGKILL in the middle of a stream of sends: after a restart on the same file, every figure
// the server had answered 200 for is there.
TEST_P(StoreProcessTest, KilledMidLoadKeepsEveryAcknowledgedFigure) {
  constexpr int kThreads = 4;
  std::vector<int32_t> acknowledged(kThreads, 0);
  std::vector<int32_t> attempted(kThreads, 0);
  std::atomic<int> totalAcks = 0;
  {
    ServerProcess server({"--db", db_, "--rate-limit", "0"});
    ASSERT_GT(server.port(), 0) << server.Stderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        auto client = Connect(server.port());
        for (int32_t value = 1;; ++value) {
          Counts counts;
          counts.fill(value);
          // Noted before the send, because the server may store a value and die before its answer
          // gets out. This is the upper bound for what may be found later.
          attempted[t] = value;
          auto result = client->Get(kGame + RecordsQuery(MakeId(200 + t), counts));
          if (!result) return;  // the server is gone
          if (result->status == 200) {
            acknowledged[t] = value;
            ++totalAcks;
          }
        }
      });
    }
    while (totalAcks < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // SIGKILL cannot be caught, so no shutdown code runs. The threads then get no answer and
    // return, which lets the joins finish.
    server.Signal(SIGKILL);
    for (std::thread& thread : threads) thread.join();
  }

  ServerProcess restarted({"--db", db_});
  ASSERT_GT(restarted.port(), 0) << restarted.Stderr();
  auto client = Connect(restarted.port());
  auto answer = client->Get(kGame + RecordsQuery(MakeId(300), {}));
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200);
  client.reset();
  EXPECT_TRUE(ExitedCleanly(restarted.Signal(SIGTERM)));

  for (int t = 0; t < kThreads; ++t) {
    // With nothing acknowledged, the lower bound below would be zero and prove nothing.
    ASSERT_GT(acknowledged[t], 0) << "thread " << t << " never got an answer";
    std::optional<Installation> stored = Stored(db_, MakeId(200 + t));
    ASSERT_TRUE(stored);
    for (int32_t figure : CountsOf(stored->figures)) {
      // If 510 was the last value answered and 511 was on its way, the store may hold either. 509
      // would be a lost figure and 512 one that was never sent.
      EXPECT_GE(figure, acknowledged[t]) << "thread " << t;
      EXPECT_LE(figure, attempted[t]) << "thread " << t;
    }
  }
}

}  // namespace
}  // namespace tpserver
