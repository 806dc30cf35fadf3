// Number and time texts of the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formato {

// The digit-group separator of a culture name such as "es-ES", "en_US" or
// "de_CH.UTF-8". Our own small table; unknown cultures group as English.
// Cultures that group with a space get U+00A0 NO-BREAK SPACE rather than the
// narrow U+202F some libraries use: it is the traditional choice, every font
// we ship has it, and a score never breaks across lines either way.
std::string SeparadorGrupos(std::string_view cultura);

// The number in digit groups of three with `separador`, no decimals, "-" for
// negative numbers: 1234567 -> "1,234,567" with ",". Every group is
// separated, four-digit numbers included ("1.234").
std::string NumeroAgrupado(int32_t numero, std::string_view separador);

// Seconds as minutes and seconds, "m:ss". The minutes are truncated towards
// zero and a rest of zero or below shows as ":00", so -90 reads "-1:00".
std::string MinutosSegundos(int32_t segundos);

}  // namespace formato
