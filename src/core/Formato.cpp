/*
 * Builds number and time texts digit by digit, taking the separator and minus sign from the caller
 * instead of looking up a culture itself.
 */
#include "core/Formato.h"

#include <string>

namespace formato {

std::string SeparadorGrupos(std::string_view cultura) {
  return SimbolosDeCultura(cultura).separador;
}

std::string NumeroAgrupado(int32_t numero, std::string_view separador, std::string_view menos) {
  // Through 64 bits so that the lowest int32 has a magnitude.
  const int64_t valor = numero;
  const std::string digitos = std::to_string(valor < 0 ? -valor : valor);
  std::string out;
  if (valor < 0) out += menos;
  for (size_t i = 0; i < digitos.size(); ++i) {
    // Counts the digits still to come: 1234567 is split before i=1 and i=4, with 6 and 3 left.
    if (i > 0 && (digitos.size() - i) % 3 == 0) out += separador;
    out += digitos[i];
  }
  return out;
}

std::string MinutosSegundos(int32_t segundos) {
  const int32_t minutos = segundos / 60;  // C++ division truncates towards zero
  const int32_t resto = segundos - 60 * minutos;
  std::string out = std::to_string(minutos);
  // The rest carries the sign of the input, so -30 ends here as "0:00".
  if (resto <= 0) return out + ":00";
  if (resto < 10) return out + ":0" + std::to_string(resto);
  return out + ":" + std::to_string(resto);
}

}  // namespace formato
