// Several server processes on one PostgreSQL database, as behind a proxy: under concurrent
// sends none loses an acknowledged figure and all give the same world records; one killed
// changes nothing for the others; the database going away and coming back needs no restart.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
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
using tptest::RecordsQuery;
using tptest::ServerProcess;

const std::string kGame = "/juegos/trespicos/conexmovil.php?";

std::unique_ptr<httplib::Client> Connect(int port) {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
  client->set_url_encode(false);
  client->set_keep_alive(true);
  client->set_connection_timeout(2, 0);
  client->set_read_timeout(5, 0);
  return client;
}

class SharedStoreTest : public tptest::StoreTest {
 protected:
  tptest::Backend backend() const override { return tptest::Backend::kPostgres; }

  void StartServers(int count) {
    for (int i = 0; i < count; ++i) {
      servers_.push_back(std::make_unique<ServerProcess>(
          std::vector<std::string>{"--db", db_, "--rate-limit", "0", "--db-pool", "4"}));
      ASSERT_GT(servers_.back()->port(), 0) << servers_.back()->Stderr();
    }
  }

  // The world records as server `i` answers them to a send that raises nothing.
  std::string WorldRecordsFrom(std::size_t i) {
    auto answer = Connect(servers_[i]->port())->Get(kGame + RecordsQuery(MakeId(9000), {}));
    return answer ? answer->body : "no answer";
  }

  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

// Players spread over the servers, each sending rising classic scores for an id of its own
// and scrambled ones for an id they share. What each sender was told "ok" for.
struct Load {
  static constexpr int kSenders = 8;
  std::mutex mutex;
  std::map<std::string, int32_t> acknowledged;  // id: best classic score answered 200
  std::atomic<int> acks = 0;
  std::atomic<int> failuresOnLiveServers = 0;
  std::atomic<bool> stop = false;

  void Acknowledge(const std::string& id, int32_t score) {
    std::lock_guard lock(mutex);
    acknowledged[id] = std::max(acknowledged[id], score);
    ++acks;
  }
};

// Sender `t` writes through server ports[(t + i) % size] in turn, `rounds` sends unless
// stopped. A server whose port is in `dying` may fail; any other failure is counted.
void Send(Load& load, const std::vector<int>& ports, int t, int rounds, int dyingPort) {
  std::map<int, std::unique_ptr<httplib::Client>> clients;
  const std::string own = MakeId(100 + t);
  const std::string shared = MakeId(999);
  for (int i = 0; i < rounds && !load.stop; ++i) {
    int port = ports[static_cast<std::size_t>(t + i) % ports.size()];
    auto& client = clients[port];
    if (!client) client = Connect(port);
    const std::string& id = i % 2 == 0 ? own : shared;
    int32_t score = i % 2 == 0 ? i : static_cast<int32_t>((i * 7919 + t * 104729) % 1000003);
    auto result = client->Get(kGame + RecordsQuery(id, {score}));
    bool ok = result && result->status == 200 && result->body.rfind("ok#", 0) == 0;
    if (ok) {
      load.Acknowledge(id, score);
    } else if (port != dyingPort) {
      ++load.failuresOnLiveServers;
    }
  }
}

void CheckStored(const std::string& db, Load& load) {
  auto store = MakeStore(db, false, 1);
  for (const auto& [id, score] : load.acknowledged) {
    std::optional<Installation> stored = store->Find(id);
    ASSERT_TRUE(stored) << id;
    EXPECT_GE(stored->figures.classicScore, score) << id;
  }
}

TEST_F(SharedStoreTest, FourServersLoseNoAcknowledgedFigureAndAgreeOnTheWorldRecords) {
  StartServers(4);
  std::vector<int> ports;
  for (auto& server : servers_) ports.push_back(server->port());
  Load load;
  std::vector<std::thread> senders;
  for (int t = 0; t < Load::kSenders; ++t) {
    senders.emplace_back([&, t] { Send(load, ports, t, 300, -1); });
  }
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(load.failuresOnLiveServers, 0);
  CheckStored(db_, load);

  // A verified score through one server is every server's world record.
  const partida::Partida p = tptest::PartidaJugada(reglas::TipoJuego::Clasico, 41, 3);
  auto line = Connect(ports[1])->Post("/juegos/trespicos/partida.php",
                                      protocolo::CuerpoPartida(MakeId(5), partida::Escribir(p)),
                                      "text/plain");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->status, 200) << line->body;
  for (std::size_t i = 0; i < servers_.size(); ++i) {
    EXPECT_EQ(WorldRecordsFrom(i), "ok#" + std::to_string(p.puntos) + "#0#0#0#") << "server " << i;
  }
  std::string page = Connect(ports[0])->Get("/records/trespicos/")->body;
  for (std::size_t i = 1; i < servers_.size(); ++i) {
    EXPECT_EQ(Connect(ports[i])->Get("/records/trespicos/")->body, page) << "server " << i;
  }
}

TEST_F(SharedStoreTest, OneServerKilledMidLoadChangesNothingForTheOthers) {
  StartServers(4);
  std::vector<int> ports;
  for (auto& server : servers_) ports.push_back(server->port());
  const int dying = ports[0];
  Load load;
  std::vector<std::thread> senders;
  for (int t = 0; t < Load::kSenders; ++t) {
    senders.emplace_back([&, t] { Send(load, ports, t, 600, dying); });
  }
  while (load.acks < 500) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  servers_[0]->Signal(SIGKILL);
  for (std::thread& sender : senders) sender.join();

  EXPECT_EQ(load.failuresOnLiveServers, 0) << "the other servers failed sends";
  CheckStored(db_, load);
  std::string world = WorldRecordsFrom(1);
  EXPECT_EQ(WorldRecordsFrom(2), world);
  EXPECT_EQ(WorldRecordsFrom(3), world);
}

// Polls server `port` until `want` answers a send, or ten seconds pass.
bool AnswersWith(int port, int status) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    auto result = Connect(port)->Get(kGame + RecordsQuery(MakeId(7000), {1}));
    if (result && result->status == status) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST_F(SharedStoreTest, DatabaseRestartedMidLoadGives503ThenRecoversWithoutARestart) {
  std::string why;
  tptest::PgCluster* cluster = tptest::PgCluster::Shared(&why);
  ASSERT_TRUE(cluster) << why;
  StartServers(2);
  std::vector<int> ports = {servers_[0]->port(), servers_[1]->port()};
  Load load;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] { Send(load, ports, t, 1 << 30, -1); });
  }
  while (load.acks < 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  cluster->Stop();
  for (int port : ports) {
    EXPECT_TRUE(AnswersWith(port, 503)) << "port " << port;
    auto health = Connect(port)->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
  }
  cluster->Start();
  for (int port : ports) {
    EXPECT_TRUE(AnswersWith(port, 200)) << "port " << port << " did not come back";
    EXPECT_EQ(Connect(port)->Get("/healthz")->status, 200);
  }
  int acksAfter = load.acks + 200;
  while (load.acks < acksAfter) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  load.stop = true;
  for (std::thread& sender : senders) sender.join();
  CheckStored(db_, load);
  // A clean exit: under the sanitizers that also means nothing leaked along the way.
  for (auto& server : servers_) {
    int status = server->Signal(SIGTERM);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Every send failed while the database was down; the log says so once, and once that it
    // is over, with the count, each on one line.
    const std::string log = server->Stderr();
    auto lines = [&log](const std::string& what) {
      std::size_t n = 0;
      for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) {
        ++n;
      }
      return n;
    };
    EXPECT_EQ(lines("database error: "), 1u) << log;
    EXPECT_EQ(lines("the database answers again after "), 1u) << log;
    EXPECT_LE(lines("\n"), 5u) << log;
  }
}

}  // namespace
}  // namespace tpserver
