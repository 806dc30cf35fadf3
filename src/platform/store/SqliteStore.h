// The stored settings in one SQLite file: a key per row, holding an integer
// or a text. Every Set is on disk when it returns.
#pragma once

#include <string>
#include <vector>

#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

class SqliteStore final : public Store {
 public:
  // Opens (or creates) the file at `path`. A file that cannot be opened or
  // fails its integrity check is renamed to "<path>.bad-YYYYmmdd-HHMMSS" and a
  // fresh store takes its place; if even that is impossible the settings live
  // in memory for this run. Either case logs one line on stderr; the
  // constructor never throws for a bad file.
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(const std::string& key) override;
  int GetInt(const std::string& key) override;
  std::string GetString(const std::string& key) override;
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteAll() override;
  std::vector<Entry> All() override;

  // False when the file could not be used and the settings are in memory only.
  bool Persistent() const { return persistent_; }
  const std::string& Path() const { return path_; }

 private:
  enum Stmt { kHas, kGet, kSetInt, kSetText, kDeleteAll, kAll, kStmtCount };

  bool OpenFile(std::string* why);
  bool OpenMemory();
  bool Prepare(std::string* why);
  void Close();
  std::string SetAside(std::string* error);
  sqlite3_stmt* Use(Stmt s);
  bool Run(Stmt s, const char* what);
  void LogWriteFailure(const char* what);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmts_[kStmtCount] = {};
  bool persistent_ = false;
  bool writeFailureLogged_ = false;
};

}  // namespace plat
