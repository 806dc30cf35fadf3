// trespicos-server: the score server of Tres Picos.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "Config.h"
#include "HttpServer.h"
#include "Log.h"
#include "Service.h"
#include "Store.h"

namespace {

// Every thread inherits the blocked mask, so SIGTERM and SIGINT reach only sigwait below and
// the server is stopped from an ordinary thread rather than from a signal handler.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

int Serve(int argc, char** argv) {
  CLI::App app{"Tres Picos score server", "trespicos-server"};
  app.set_version_flag("--version", "trespicos-server " TPSERVER_VERSION);
  std::string configPath;
  tpserver::Config flags;
  app.add_option("--config", configPath, "TOML settings file; the flags below win over it")
      ->check(CLI::ExistingFile);
  auto* bind = app.add_option("--bind", flags.bind, "address to listen on (127.0.0.1)");
  auto* port = app.add_option("--port", flags.port, "port to listen on; 0 picks a free one (8480)");
  auto* db = app.add_option("--db", flags.dbPath,
                            "SQLite database file, or postgresql://user@host/dbname");
  auto* dbPool =
      app.add_option("--db-pool", flags.dbPool, "PostgreSQL connections (0: from the cores)");
  auto* dbTimeout = app.add_option("--db-timeout", flags.databaseTimeout,
                                   "seconds a request may wait for the database (5)");
  auto* dirConex = app.add_option("--dir-conex", flags.dirConex,
                                  "game folder: /juegos/<dir>/conexmovil.php (trespicos)");
  auto* dirRecord = app.add_option("--dir-record", flags.dirRecord,
                                   "records page folder: /records/<dir>/ (trespicos)");
  auto* minVersion =
      app.add_option("--min-version", flags.minVersion, "lowest game version still served (2)");
  auto* rateLimit = app.add_option("--rate-limit", flags.rateLimit,
                                   "requests per second per client address; 0 turns it off (20)");
  auto* threads = app.add_option("--threads", flags.threads, "network threads (4)");
  auto* requestTimeout = app.add_option("--request-timeout", flags.requestTimeout,
                                        "seconds a client has to send a request's headers (10)");
  auto* idleTimeout = app.add_option("--idle-timeout", flags.idleTimeout,
                                     "seconds a kept-alive connection may wait idle (15)");
  auto* web =
      app.add_option("--web", flags.webDir, "folder served at / (the game's browser build)");
  auto* perClient = app.add_option("--connections-per-client", flags.connectionsPerClient,
                                   "connections one client address may hold; 0 = no cap (64)");
  std::string migrateFrom;
  std::string migrateTo;
  CLI::App* migrate = app.add_subcommand(
      "migrate",
      "copy every installation, name, figure and verified score from one store into another");
  migrate->add_option("--from", migrateFrom, "store to read (a SQLite file)")->required();
  migrate->add_option("--to", migrateTo, "store to merge into (postgresql://...)")->required();
  CLI11_PARSE(app, argc, argv);

  if (*migrate) {
    try {
      auto from = tpserver::MakeStore(migrateFrom, false, 1);
      auto to = tpserver::MakeStore(migrateTo, false, 1);
      from->Open();
      to->Open();
      std::size_t copied = tpserver::CopyStore(*from, *to);
      tpserver::LogLine("copied " + std::to_string(copied) + " installations from " +
                        tpserver::RedactLocation(migrateFrom) + " to " +
                        tpserver::RedactLocation(migrateTo));
      return 0;
    } catch (const std::exception& error) {
      tpserver::LogLine(std::string("migrate: ") + error.what());
      return 1;
    }
  }

  tpserver::Config config;
  try {
    if (!configPath.empty()) config = tpserver::LoadConfigFile(configPath);
    if (bind->count()) config.bind = flags.bind;
    if (port->count()) config.port = flags.port;
    if (db->count()) config.dbPath = flags.dbPath;
    if (dbPool->count()) config.dbPool = flags.dbPool;
    if (dbTimeout->count()) config.databaseTimeout = flags.databaseTimeout;
    if (dirConex->count()) config.dirConex = flags.dirConex;
    if (dirRecord->count()) config.dirRecord = flags.dirRecord;
    if (minVersion->count()) config.minVersion = flags.minVersion;
    if (rateLimit->count()) config.rateLimit = flags.rateLimit;
    if (threads->count()) config.threads = flags.threads;
    if (requestTimeout->count()) config.requestTimeout = flags.requestTimeout;
    if (idleTimeout->count()) config.idleTimeout = flags.idleTimeout;
    if (web->count()) config.webDir = flags.webDir;
    if (perClient->count()) config.connectionsPerClient = flags.connectionsPerClient;
    tpserver::ValidateConfig(config);
  } catch (const tpserver::ConfigError& error) {
    tpserver::LogLine(std::string("configuration: ") + error.what());
    return 2;
  }

  sigset_t stopSignals = BlockStopSignals();
  // A file grown past its size limit fails its write (and SQLite reports it) instead of
  // killing the server.
  signal(SIGXFSZ, SIG_IGN);

  std::unique_ptr<tpserver::Store> database = tpserver::MakeStore(
      config.dbPath, config.fullSync, config.dbPool,
      std::chrono::milliseconds(static_cast<int64_t>(config.databaseTimeout * 1000)),
      {config.cacheMiB, config.mmapMiB});
  try {
    database->Open();
  } catch (const tpserver::DatabaseError& error) {
    // Keep serving: the game is told "noconex", /healthz reports it, and the next request
    // tries the file again.
    tpserver::LogLine(std::string("database unavailable: ") + error.what());
  }
  tpserver::Service service(config, *database);
  tpserver::HttpServer server(config, service);
  try {
    server.Bind();
  } catch (const std::exception& error) {
    tpserver::LogLine(error.what());
    return 1;
  }
  tpserver::LogLine("listening on " + server.Endpoint() + " (db " +
                    tpserver::RedactLocation(config.dbPath) + ")");

  std::atomic<bool> stopping = false;
  std::atomic<bool> ended = false;
  std::thread signalWaiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    stopping = true;
    // A stop that lands before the accept loop has started is lost, so repeat it until the
    // loop is gone.
    while (!ended) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  bool served = server.Run();
  ended = true;
  if (!stopping) {
    // Serving ended on its own: release the waiter. SIGTERM is blocked in every thread and
    // only that one waits for it, so this wakes it and stops nothing else.
    // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
    pthread_kill(signalWaiter.native_handle(), SIGTERM);
  }
  signalWaiter.join();
  if (!served && !stopping) {
    tpserver::LogLine("serving failed");
    return 1;
  }
  return 0;
}

}  // namespace

// Whatever the run throws (a folder it cannot make, a file it cannot read) ends it with
// the reason and a failure status, not with std::terminate.
int main(int argc, char** argv) {
  try {
    return Serve(argc, argv);
  } catch (const std::exception& error) {
    tpserver::LogLine(std::string("fatal: ") + error.what());
    return 1;
  }
}
