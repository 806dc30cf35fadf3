// Fills a store with a population of installations for the load benchmark, through the store's
// own import (the rules and statements the server uses), a big batch to a transaction:
//
//   trespicos-bench-prefill STORE COUNT [PAGE_SIZE]
//
// STORE is a SQLite file or a PostgreSQL URI. PAGE_SIZE makes a new SQLite file with pages of
// that size rather than the store's own (to measure what the page size changes). Installation n has
// the id and the starting figures that bench/server/population.lua gives it, and every tenth one a
// name.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Names.h"
#include "Store.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890abcdefghijklmnopqrstuvwxyz";

std::string Id(long long n) {
  std::string id = "Bench";
  for (int i = 0; i < 10; ++i) {
    id += kAlphabet[n % 62];
    n /= 62;
  }
  return id;
}

// The same formulas as BaseFigures in population.lua: figures a game can produce (the server
// refuses the others), each score below what its stages allow.
tpserver::Figures BaseFigures(long long n) {
  tpserver::Figures f;
  f.version = 2;
  f.product = 1;
  f.classicScore = static_cast<int32_t>((n * 7919) % 90000);
  f.classicStage = static_cast<int32_t>(n % 12 + 10);
  f.classicGames = static_cast<int32_t>(n % 400 + 1);
  f.funScore = static_cast<int32_t>((n * 104729) % 80000);
  f.funStage = static_cast<int32_t>(n % 9 + 4);
  f.funGames = static_cast<int32_t>(n % 150 + 1);
  f.extremeScore = static_cast<int32_t>((n * 15485863) % 60000);
  f.extremeGames = static_cast<int32_t>(n % 60 + 1);
  f.extremeCombo = static_cast<int32_t>(n % 28);
  f.bannerOpens = static_cast<int32_t>(n % 50);
  f.interstitials = static_cast<int32_t>(n % 300);
  f.videos = static_cast<int32_t>(n % 40);
  f.language = "Spa";
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s STORE COUNT [PAGE_SIZE]\n", argv[0]);
    return 2;
  }
  const std::string location = argv[1];
  const long long count = std::atoll(argv[2]);
  if (argc == 4) {
    // The page size is fixed by the first write to the file.
    const std::string setUp =
        "PRAGMA page_size=" + std::to_string(std::atoi(argv[3])) + "; PRAGMA journal_mode=WAL;";
    sqlite3* db = nullptr;
    if (sqlite3_open(location.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "prefill: cannot create %s\n", location.c_str());
      return 1;
    }
    sqlite3_close(db);
  }
  auto started = std::chrono::steady_clock::now();
  // A cache that holds the whole file while it is written: the batches touch every page.
  auto store = tpserver::MakeStore(location, false, 1, {}, {2048, 0});
  store->Open();
  // Installation 0 holds the world records, so that every answer has the same length.
  constexpr std::size_t kBatch = 50000;
  std::vector<tpserver::StoredInstallation> rows;
  rows.reserve(kBatch);
  for (long long n = 0; n < count; ++n) {
    tpserver::StoredInstallation row;
    row.id = Id(n);
    row.figures = BaseFigures(n);
    if (n == 0) {
      row.figures.classicScore = row.figures.funScore = 999999;
      row.figures.classicStage = 100;  // as high as the rules let those scores be
      row.figures.funStage = 40;
      row.figures.extremeScore = 64728;
    }
    if (n % 10 == 0) {
      row.name = "Jugador " + std::to_string(n);
      row.keys = tpserver::KeysOf(row.name);
    }
    rows.push_back(std::move(row));
    if (rows.size() == kBatch || n + 1 == count) {
      // In id order, so that the id index grows at its end rather than all over.
      std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
      store->Import(rows);
      rows.clear();
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "prefill: %lld installations in %.1f s\n", count, seconds);
  return 0;
}
