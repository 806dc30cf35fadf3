#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/DatoCarta.h"

// The text form of the table layout "poscartas": lines holding "carta :" and
// seven comma-ended fields (slot 0 to 27, x, y, parent1, parent2, child1,
// child2; each link a slot or -1 for none);
// lines holding a "/" are comments, every other line is skipped.
struct LineaCarta {
  int32_t slot = 0;
  float x = 0, y = 0;
  int32_t padre1 = -1, padre2 = -1, hijo1 = -1, hijo2 = -1;
};

// Parses one slot line; nullopt with the reason when it is malformed.
std::optional<LineaCarta> LeerLineaCarta(std::string_view s, std::string* error);

// The graph the table deals on: each slot's place and links.
using PosCartas = std::array<std::optional<DatoCarta>, 28>;
DatoCarta ADatoCarta(const LineaCarta& l);

// The whole layout text into `datos`: slot lines in order (a later line for a
// slot wins), stopping at the first malformed one. Empty when every slot is
// defined; otherwise why the table cannot deal.
std::string LeerPosCartas(std::string_view texto, PosCartas& datos);

// The layout file at `ruta`, read whole and then as LeerPosCartas reads it;
// a missing file says where it was looked for.
std::string LeerArchivoPosCartas(const std::string& ruta, PosCartas& datos);

// A decimal number in the "en-US" form whatever the device's language:
// spaces around, a sign, a "." fraction, an exponent.
std::optional<float> LeerDecimal(std::string_view s);
std::optional<int32_t> LeerEntero(std::string_view s);

// Walks the resource line by line (LF, CR or CRLF; a BOM honoured), calling
// `linea(numero, texto)` for each slot line. Stops early when it returns false.
template <class F>
void RecorrerPosCartas(std::string_view texto, F&& linea) {
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  int numero = 0;
  size_t i = 0;
  while (i < texto.size()) {
    size_t fin = texto.find_first_of("\r\n", i);
    if (fin == std::string_view::npos) fin = texto.size();
    std::string_view l = texto.substr(i, fin - i);
    ++numero;
    if (fin < texto.size() && texto[fin] == '\r' && fin + 1 < texto.size() &&
        texto[fin + 1] == '\n')
      ++fin;
    i = fin + 1;
    if (l.find('/') != std::string_view::npos) continue;
    if (l.find("carta :") == std::string_view::npos) continue;
    if (!linea(numero, l)) return;
  }
}
