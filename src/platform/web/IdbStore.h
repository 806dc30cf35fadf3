// The stored settings in the browser: one IndexedDB database per profile, named after
// the file the desktop would keep it in, one record per key (tp_almacen.js). The page
// reads the whole profile before the game starts (Load); this store then answers from
// its copy and writes every change through, each in a transaction of its own. Where
// IndexedDB cannot be opened (some private windows) or refuses a write (a full quota)
// the game plays on with the values in memory, Writable() turns false and the console
// says so once, as the desktop's store does for a disk it cannot write.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Store.h"

namespace plat {

class IdbStore final : public Store {
 public:
  // Reads the database `name` and calls `ready` once it has (or could not); the
  // store is made after that.
  static void Load(const std::string& name, void (*ready)());

  explicit IdbStore(std::string name);

  bool HasKey(const std::string& key) override;
  int GetInt(const std::string& key) override;
  std::string GetString(const std::string& key) override;
  void SetInt(const std::string& key, int value) override;
  void SetString(const std::string& key, const std::string& value) override;
  // The page's one thread owns the copy, so a raise or an add settles there and
  // is written through like a set.
  int RaiseInt(const std::string& key, int value) override;
  int AddInt(const std::string& key, int delta) override;
  void DeleteAll() override;
  bool Writable() const override;
  std::vector<Entry> All() override;

  // The page's copy read as the constructor does: for tests of the format.
  static std::map<std::string, Entry> Parse(const std::string& serialised);

 private:
  std::string name_;
  std::map<std::string, Entry> values_;
};

}  // namespace plat
