// Any bytes as a layout resource, through the reader the table loads with and
// on through the graph it builds: either the layout is refused with a reason,
// or every slot is defined and every link names one, and walking the links the
// way play does (a card's covering children, the parents it uncovers) never
// reads outside the table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/LectorPosCartas.h"

namespace {

void Pisar(const PosCartas& datos, std::vector<int>& mesa, int32_t enlace) {
  if (enlace == -1) return;
  if (enlace < 0 || enlace > 27) __builtin_trap();
  if (!datos[static_cast<size_t>(enlace)]) __builtin_trap();
  mesa[static_cast<size_t>(enlace)] += 1;  // out of range: the address sanitizer says so
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PosCartas datos;
  const std::string error =
      LeerPosCartas(std::string_view(reinterpret_cast<const char*>(data), size), datos);
  if (!error.empty()) return 0;
  std::vector<int> mesa(28);  // on the heap, exactly the table's slots
  for (const auto& d : datos) {
    if (!d) __builtin_trap();
    for (int32_t h : d->GetHijos()) Pisar(datos, mesa, h);
    for (int32_t p : d->GetPadres()) Pisar(datos, mesa, p);
  }
  return 0;
}
