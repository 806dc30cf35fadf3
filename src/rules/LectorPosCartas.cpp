#include "rules/LectorPosCartas.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace {

std::string_view Recortar(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<int32_t> LeerEntero(std::string_view s) {
  s = Recortar(s);
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> LeerDecimal(std::string_view s) {
  s = Recortar(s);
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  // The form is checked here, the same everywhere: a sign, digits with at
  // most one ".", at least one digit, an exponent with digits; no words
  // such as "inf" or "nan". The stream then reads it in the "C" locale,
  // whatever the device's, as not every library has from_chars for floats.
  size_t i = !s.empty() && s.front() == '-' ? 1 : 0;
  bool distinta = false;  // a digit other than 0 before the exponent
  const auto cifras = [&](bool mantisa) {
    size_t n = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++n)
      if (mantisa && s[i] != '0') distinta = true;
    return n > 0;
  };
  bool cifra = cifras(true);
  if (i < s.size() && s[i] == '.') {
    ++i;
    cifra = cifras(true) || cifra;
  }
  if (!cifra) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!cifras(false)) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  const auto leer = [s](auto& v) {
    std::istringstream in{std::string(s)};
    in.imbue(std::locale::classic());
    return static_cast<bool>(in >> v);
  };
  float v = 0;
  if (!leer(v)) {
    // libc++ calls the floats too small to be normal out of range; read as
    // a double, where they are normal, they are kept.
    double d = 0;
    if (!leer(d) || std::fabs(d) >= std::numeric_limits<float>::min()) return std::nullopt;
    v = static_cast<float>(d);
  }
  // Too large or too small for a float: out of range, as from_chars says.
  if (!std::isfinite(v) || (v == 0 && distinta)) return std::nullopt;
  return v;
}

std::optional<LineaCarta> LeerLineaCarta(std::string_view s, std::string* error) {
  auto falla = [&](std::string m) -> std::optional<LineaCarta> {
    if (error) *error = std::move(m);
    return std::nullopt;
  };
  const size_t dosPuntos = s.find(':');
  if (dosPuntos == std::string_view::npos) return falla("no \":\"");
  std::string_view resto = s.substr(dosPuntos + 1);
  std::string_view campos[7];
  for (int k = 0; k < 7; ++k) {
    const size_t coma = resto.find(',');
    if (coma == std::string_view::npos)
      return falla("field " + std::to_string(k + 1) + " of 7 is not ended by a comma");
    campos[k] = resto.substr(0, coma);
    resto.remove_prefix(coma + 1);
  }
  LineaCarta l;
  const auto slot = LeerEntero(campos[0]);
  if (!slot) return falla("the slot number \"" + std::string(campos[0]) + "\" is not an integer");
  if (*slot < 0 || *slot > 27)
    return falla("slot " + std::to_string(*slot) + " is outside 0 to 27");
  l.slot = *slot;
  const auto x = LeerDecimal(campos[1]);
  const auto y = LeerDecimal(campos[2]);
  if (!x) return falla("x \"" + std::string(campos[1]) + "\" is not a decimal number");
  if (!y) return falla("y \"" + std::string(campos[2]) + "\" is not a decimal number");
  l.x = *x;
  l.y = *y;
  int32_t* enlaces[4] = {&l.padre1, &l.padre2, &l.hijo1, &l.hijo2};
  for (int k = 0; k < 4; ++k) {
    const auto v = LeerEntero(campos[3 + k]);
    if (!v)
      return falla("field " + std::to_string(4 + k) + " \"" + std::string(campos[3 + k]) +
                   "\" is not an integer");
    // A link is a slot or -1 (none): the table indexes its slots with it.
    if (*v < -1 || *v > 27)
      return falla("field " + std::to_string(4 + k) + " links slot " + std::to_string(*v) +
                   ", outside -1 to 27");
    *enlaces[k] = *v;
  }
  return l;
}

DatoCarta ADatoCarta(const LineaCarta& l) {
  return DatoCarta(1.f, {l.x, l.y}, l.padre1, l.padre2, l.hijo1, l.hijo2);
}

std::string LeerPosCartas(std::string_view texto, PosCartas& datos) {
  datos.fill(std::nullopt);
  std::string error;
  RecorrerPosCartas(texto, [&](int numLinea, std::string_view linea) {
    std::string motivo;
    const auto l = LeerLineaCarta(linea, &motivo);
    if (!l) {
      error = "the table layout \"poscartas\" is malformed at line " + std::to_string(numLinea) +
              ": " + motivo;
      return false;
    }
    datos[static_cast<size_t>(l->slot)] = ADatoCarta(*l);
    return true;
  });
  if (!error.empty()) return error;
  for (size_t n = 0; n < datos.size(); ++n)
    if (!datos[n]) return "the table layout \"poscartas\" defines no slot " + std::to_string(n);
  return {};
}

std::string LeerArchivoPosCartas(const std::string& ruta, PosCartas& datos) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) {
    datos.fill(std::nullopt);
    return "the table layout \"poscartas\" is missing (looked for " + ruta + ")";
  }
  std::ostringstream texto;
  texto << f.rdbuf();
  return LeerPosCartas(texto.str(), datos);
}
