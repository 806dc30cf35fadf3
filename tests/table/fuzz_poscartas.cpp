// Any bytes as a layout resource: the reader either takes a line or says why,
// and never reads outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "table/LectorPosCartas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view texto(reinterpret_cast<const char*>(data), size);
  RecorrerPosCartas(texto, [](int, std::string_view linea) {
    std::string motivo;
    auto l = LeerLineaCarta(linea, &motivo);
    if (l && (l->slot < 0 || l->slot > 27)) __builtin_trap();
    if (!l && motivo.empty()) __builtin_trap();
    return true;
  });
  return 0;
}
