/*
 * Answers reads from a map held in memory and passes each change on to the page. The constructor
 * fills the map by parsing the page's serialised text; after that the text is not read again. A
 * change alters the map first and then calls the page function, which returns nothing, so a failed
 * write shows only through Writable. Raises and adds read the map and finish in SetInt.
 */
#include "platform/web/IdbStore.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

extern "C" {
void tp_almacen_cargar(const char* nombre, void (*listo)());
char* tp_almacen_leer(const char* nombre);
void tp_almacen_poner(const char* nombre, const char* clave, int entero, int valor,
                      const char* texto);
void tp_almacen_vaciar(const char* nombre);
int tp_almacen_escribible(const char* nombre);
}

namespace plat {

namespace {

// "<bytes>:<text>" at `at`; false when the copy is not of that form.
bool Field(const std::string& s, size_t& at, std::string* out) {
  const size_t colon = s.find(':', at);
  // At most nine digits keeps n below 1,000,000,000, so neither it nor the end position can wrap a
  // 32-bit size_t.
  if (colon == std::string::npos || colon == at || colon - at > 9) return false;
  size_t n = 0;
  for (size_t i = at; i < colon; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + static_cast<size_t>(s[i] - '0');
  }
  if (colon + 1 + n > s.size()) return false;
  *out = s.substr(colon + 1, n);
  at = colon + 1 + n;
  return true;
}

}  // namespace

void IdbStore::Load(const std::string& name, void (*ready)()) {
  tp_almacen_cargar(name.c_str(), ready);
}

// Reads entries of key field, kind letter and value field: "5:musici1:1" gives the key "music"
// with the integer 1. Lengths count bytes, so a key or text may itself hold colons. The first
// malformed entry ends the reading, and those before it are kept.
std::map<std::string, Store::Entry> IdbStore::Parse(const std::string& s) {
  std::map<std::string, Entry> out;
  size_t at = 0;
  while (at < s.size()) {
    Entry e;
    std::string value;
    if (!Field(s, at, &e.key) || at >= s.size()) break;
    const char kind = s[at++];
    if ((kind != 'i' && kind != 's') || !Field(s, at, &value)) break;
    e.isInt = kind == 'i';
    if (e.isInt)
      e.intValue = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
    else
      e.text = std::move(value);
    // A repeated key keeps its last entry.
    out[e.key] = std::move(e);
  }
  return out;
}

IdbStore::IdbStore(std::string name) : name_(std::move(name)) {
  char* copy = tp_almacen_leer(name_.c_str());
  values_ = Parse(copy ? copy : "");
  std::free(copy);
}

bool IdbStore::HasKey(const std::string& key) { return values_.count(key) != 0; }

// A missing key and a text both read as 0; HasKey tells a missing key from a stored 0.
int IdbStore::GetInt(const std::string& key) {
  auto it = values_.find(key);
  return it != values_.end() && it->second.isInt ? it->second.intValue : 0;
}

std::string IdbStore::GetString(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  return it->second.isInt ? std::to_string(it->second.intValue) : it->second.text;
}

void IdbStore::SetInt(const std::string& key, int value) {
  Entry& e = values_[key];
  e = Entry{key, true, value, {}};
  tp_almacen_poner(name_.c_str(), key.c_str(), 1, value, "");
}

void IdbStore::SetString(const std::string& key, const std::string& value) {
  Entry& e = values_[key];
  e = Entry{key, false, 0, value};
  tp_almacen_poner(name_.c_str(), key.c_str(), 0, 0, value.c_str());
}

int IdbStore::RaiseInt(const std::string& key, int value) {
  auto it = values_.find(key);
  // A missing key or a text takes the value as it is, even a negative one. With 40 stored, raising
  // to 25 keeps 40.
  const int stored =
      it != values_.end() && it->second.isInt ? std::max(it->second.intValue, value) : value;
  SetInt(key, stored);
  return stored;
}

int IdbStore::AddInt(const std::string& key, int delta) {
  auto it = values_.find(key);
  // The sum is made in long long, so 2147483647 plus 1 is clamped to INT_MAX instead of
  // overflowing.
  const long long base = it != values_.end() && it->second.isInt ? it->second.intValue : 0;
  const int stored = static_cast<int>(std::clamp<long long>(base + delta, INT_MIN, INT_MAX));
  SetInt(key, stored);
  return stored;
}

void IdbStore::DeleteAll() {
  values_.clear();
  tp_almacen_vaciar(name_.c_str());
}

bool IdbStore::Writable() const { return tp_almacen_escribible(name_.c_str()) != 0; }

std::vector<Store::Entry> IdbStore::All() {
  std::vector<Entry> out;
  for (const auto& [k, e] : values_) out.push_back(e);
  return out;
}

}  // namespace plat
