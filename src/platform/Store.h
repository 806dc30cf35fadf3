// The stored settings: integers and texts by key, surviving restarts.
#pragma once

#include <string>
#include <vector>

namespace plat {

class Store {
 public:
  virtual ~Store() = default;
  virtual bool HasKey(const std::string& key) = 0;
  // A missing key reads as 0 / empty; a key of the other kind reads as 0 / its text form.
  virtual int GetInt(const std::string& key) = 0;
  virtual std::string GetString(const std::string& key) = 0;
  // Durable when the call returns.
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  // A figure that only rises: stores the larger of the stored integer and
  // `value`; a count: adds `delta` to it (a missing key or a text counts as
  // 0). Each returns the value now stored, and is settled by the store
  // itself, so two writers never lose each other's figures.
  virtual int RaiseInt(const std::string& key, int value) = 0;
  virtual int AddInt(const std::string& key, int delta) = 0;
  virtual void DeleteAll() = 0;
  // False when what is written now will not be there at the next launch (the
  // stored values could be read but not written, or nothing could be read):
  // the game then hands out nothing it cannot keep, such as a new id.
  virtual bool Writable() const { return true; }

  struct Entry {
    std::string key;
    bool isInt = true;
    int intValue = 0;
    std::string text;
  };
  virtual std::vector<Entry> All() = 0;  // ordered by key
};

}  // namespace plat
