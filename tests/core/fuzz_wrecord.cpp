// Fuzzes the reading of the records answer: it must never crash, never give
// more than four values, and read each value exactly as std::from_chars does
// on the same text with its white space and "+" removed.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/ProtocoloServidor.h"

namespace {

bool Blanco(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The same rule written another way, as a cross-check.
bool Referencia(std::string_view t, int32_t* out) {
  while (!t.empty() && Blanco(t.front())) t.remove_prefix(1);
  while (!t.empty() && Blanco(t.back())) t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') {
    t.remove_prefix(1);
    if (!t.empty() && t.front() == '-') return false;
  }
  if (t.empty()) return false;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), *out);
  return ec == std::errc() && p == t.data() + t.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);

  const auto valores = protocolo::LeerWRecords(texto);
  if (valores.size() > 4) std::abort();

  int32_t ref = 0;
  const auto v = protocolo::LeerEntero(texto);
  const bool ok = Referencia(texto, &ref);
  if (v.has_value() != ok || (ok && *v != ref)) std::abort();
  return 0;
}
