// Every setting data/settings.toml may hold, as one table: section, key, kind,
// range and the field of Ajustes it fills. The reader checks a file against
// it: an unknown section or key, a value of the wrong kind or out of its range
// is an error that names the key, the value and the range, so a typo or a
// value that would exhaust the machine never starts the game.
//
// A new setting is one row in Filas() (TablaAjustes.cpp) plus a line in the
// README's settings table.
#pragma once

#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scenes/Ajustes.h"

namespace ajustes {

struct Entero {
  int Ajustes::*campo;
  int64_t min, max;
};
struct Real {
  double Ajustes::*campo;
  double min, max;
};
struct Booleano {
  bool Ajustes::*campo;
};
// What a text may hold.
enum class Forma {
  kLibre,      // any text without control characters
  kSegmento,   // a folder name of an address: letters, digits, '-', '_', '.'
  kDireccion,  // an http:// or https:// address with a host, no query
};
struct Texto {
  std::string Ajustes::*campo;
  size_t minLargo, maxLargo;
  Forma forma = Forma::kLibre;
};
// A text that is one of a few words.
struct Opcion {
  std::string Ajustes::*campo;
  std::vector<std::string_view> valores;
};
struct ListaEnteros {
  std::vector<int> Ajustes::*campo;
  size_t maxElementos;
  int64_t min, max;
};

struct Fila {
  std::string_view seccion, clave;
  std::variant<Entero, Real, Booleano, Texto, Opcion, ListaEnteros> tipo;
};

const std::vector<Fila>& Filas();

// What a row accepts, in words: "an integer from 1 to 64".
std::string Rango(const Fila& f);

// Checks every section and key of `t` against the table and fills `a` with
// the values; on any fault, false with one line per fault in `error`, each
// starting with `origen` (the file) and the line of the value.
bool Leer(const toml::table& t, const std::string& origen, Ajustes& a, std::string* error);

// `texto` with every control character written as a TOML escape (\u0000), so that a
// fault quoting a value stays one readable line on a terminal.
std::string Legible(std::string_view texto);

// One value given elsewhere (a command-line flag) for section.key, checked
// by its row; false with the fault in `error`.
bool FijarTexto(std::string_view seccion, std::string_view clave, const std::string& valor,
                const std::string& origen, Ajustes& a, std::string* error);

}  // namespace ajustes
