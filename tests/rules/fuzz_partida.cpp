// Any bytes as a game's line, through what the score server does with one: the
// reader, then the replay. A line read back is written again as the same text,
// and its replay ends with a reason or with a score the rules allow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/Limites.h"
#include "rules/Partida.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view linea(reinterpret_cast<const char*>(data), size);
  const auto p = partida::Leer(linea);
  if (!p) return 0;
  if (partida::Escribir(*p) != linea) __builtin_trap();
  const partida::Repeticion r = partida::Reproducir(partida::GrafoIncluido(), *p);
  if (r.error.empty() && r.puntos > reglas::PuntosMaximos(p->tipo, r.stage)) __builtin_trap();
  return 0;
}
