// Server settings: built-in defaults, then the TOML file, then command-line flags.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tpserver {

struct Config {
  // [server]
  std::string bind = "127.0.0.1";
  int port = 8480;  // 0 picks a free port
  int threads = 4;  // network threads; every connection is served by one of them
  // Peers whose X-Real-IP header names the real client (the TLS proxy in front of us).
  std::vector<std::string> trustedProxies;
  // A folder served at "/" (the browser build of the game); empty: none.
  std::string webDir;

  // [database]
  // A SQLite file, or a PostgreSQL connection URI (postgresql://user@host/dbname).
  std::string dbPath = "trespicos-scores.db";
  // PostgreSQL: connections (and writer threads) of this server; 0 sizes it from the cores.
  int dbPool = 0;
  bool fullSync = false;  // fsync every commit; "normal" already survives a crashed process
  // Seconds a request may wait for the database before it is answered 503 (and every wait of
  // the store's own threads for a lock or a statement), and the health check's own bound.
  double databaseTimeout = 5.0;
  double healthTimeout = 2.0;
  int cacheMiB = 16;   // SQLite: the writer's page cache
  int mmapMiB = 2048;  // SQLite: the memory map the file is read through

  // [game]
  std::string dirConex = "trespicos";   // /juegos/<dirConex>/conexmovil.php
  std::string dirRecord = "trespicos";  // /records/<dirRecord>/
  int minVersion = 2;                   // older games are told to update

  // [limits]
  double rateLimit = 20.0;  // requests per second per client address; 0 turns it off
  double rateBurst = 0.0;   // bucket size; 0 means twice the rate
  // A client that has started a request has this long to send the whole of its headers.
  double requestTimeout = 10.0;
  // A kept-alive connection with no request under way is closed after this long.
  double idleTimeout = 15.0;
  int maxHeaderBytes = 8192;  // request line and headers together
  int maxHeaders = 64;
  // Connections one client address (an IPv6 /64) may hold open at once; trusted proxies are
  // not counted. 0 turns the cap off.
  int connectionsPerClient = 64;

  // [privacy]
  std::string contactEmail = "privacy@trespicos.example";

  double EffectiveBurst() const { return rateBurst > 0 ? rateBurst : 2.0 * rateLimit; }
};

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the TOML file at `path` over `base`. Unknown keys are errors, so a typo never passes
// silently. Throws ConfigError naming the file and the key.
Config LoadConfigFile(const std::string& path, Config base = {});

// Throws ConfigError when a value cannot work (bad port, folder names that are not a single
// URL path segment, negative limits...).
void ValidateConfig(const Config& config);

}  // namespace tpserver
