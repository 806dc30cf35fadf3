// Number and time texts of the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formato {

// The symbols a culture writes whole numbers with, from CLDR's locale data (ICU's
// on the desktop, the browser's Intl in the browser) for a culture name such as "es-ES", "en_US" or
// "de_CH.UTF-8": the digit-group separator ("." in Spain, U+2019 in Switzerland, U+202F NARROW
// NO-BREAK SPACE in France) and the minus sign (U+2212 in Sweden). Unknown
// cultures get the root data, which writes "," and "-".
struct SimbolosNumero {
  std::string separador = ",";
  std::string menos = "-";
};
SimbolosNumero SimbolosDeCultura(std::string_view cultura);
std::string SeparadorGrupos(std::string_view cultura);

// The number in digit groups of three with `separador`, no decimals, `menos`
// before negative numbers: 1234567 -> "1,234,567" with ",". Every group is
// separated, four-digit numbers included ("1.234").
std::string NumeroAgrupado(int32_t numero, std::string_view separador,
                           std::string_view menos = "-");

// Seconds as minutes and seconds, "m:ss". The minutes are truncated towards
// zero and a rest of zero or below shows as ":00", so -90 reads "-1:00".
std::string MinutosSegundos(int32_t segundos);

}  // namespace formato
