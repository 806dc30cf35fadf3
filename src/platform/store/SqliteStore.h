// The stored settings in one SQLite file: a key per row, holding an integer
// or a text. Every Set is on disk when it returns, while the store is
// Writable().
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

class SqliteStore final : public Store {
 public:
  // How long a launch waits for a lock another program holds, or for a full
  // disk to free up, before it plays on the values it could read.
  static constexpr std::chrono::milliseconds kOpenWait{2000};

  // Opens (or creates) the file at `path`, by what is found there:
  //  - a healthy file is used and written through;
  //  - a file that is not a database, or fails its integrity check, is renamed
  //    to "<path>.bad-YYYYmmdd-HHMMSS" and a fresh store takes its place;
  //  - a file that can be read but not written (read-only file or folder, full
  //    disk, a lock held by another program for longer than `openWait`) is
  //    never touched: its values are copied into memory and changes live for
  //    this run only;
  //  - when nothing can be read or made there, the settings start empty in
  //    memory for this run.
  // Every case but the first logs one line on stderr saying which, and where
  // a set-aside file went. The constructor never throws for a bad file.
  explicit SqliteStore(std::string path, std::chrono::milliseconds openWait = kOpenWait);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(const std::string& key) override;
  int GetInt(const std::string& key) override;
  std::string GetString(const std::string& key) override;
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;
  int RaiseInt(const std::string& key, int value) override;
  int AddInt(const std::string& key, int delta) override;
  void DeleteAll() override;
  std::vector<Entry> All() override;

  // False when the settings are a copy in memory that the file will not get.
  bool Writable() const override { return writable_; }
  const std::string& Path() const { return path_; }

 private:
  enum Stmt { kHas, kGet, kSetInt, kSetText, kDeleteAll, kAll, kRaiseInt, kAddInt, kStmtCount };
  // What an attempt to open the file for writing found.
  enum class Outcome { kOk, kBad, kLater, kUnwritable };

  Outcome OpenWritable(std::string* why);
  Outcome Judge(int code, const std::string& message, std::string* why) const;
  bool OpenCopy(std::string* why);
  bool OpenMemory();
  bool Prepare(std::string* why);
  void Close();
  void ReplaceBad(const std::string& why);
  std::string SetAside(std::string* error);
  sqlite3_stmt* Use(Stmt s);
  bool Run(Stmt s, const char* what);
  // Runs a raise or an add and returns the value stored by it.
  int Settle(Stmt s, const std::string& key, int value, const char* what);
  void LogWriteFailure(const char* what);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmts_[kStmtCount] = {};
  bool writable_ = false;
  bool writeFailureLogged_ = false;
};

}  // namespace plat
