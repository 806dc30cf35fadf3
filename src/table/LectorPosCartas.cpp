/*
 * Turns the text of a table layout into one record per slot, or into a message saying why it
 * cannot. LeerPosCartas passes each line it is handed to LeerLineaCarta, which cuts out seven
 * comma-ended fields and reads them through LeerEntero and LeerDecimal; ADatoCarta then builds the
 * table's record. The readers keep no state between calls and report failure in their return
 * value, so a field is taken whole or refused.
 */
#include "table/LectorPosCartas.h"

#include <string>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Strips only spaces and tabs, and returns a view into the caller's text, which must outlive it.
std::string_view Recortar(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "-12.5e3" as from_chars reads it in its general form, with no locale and on every
// standard library (the browser's libc++ has no floating-point from_chars): the
// digits as a whole number and a power of ten, each exact in a double for any
// value a layout holds, so the one rounding is to float.
std::optional<float> DecimalSinLocale(std::string_view s) {
  // For "-12.5e3" the digits give mantisa 125 and exponente -1, the suffix raises exponente to 2,
  // and the result is -(125 * 100) = -12500.
  size_t i = 0;
  const bool negativo = i < s.size() && s[i] == '-';
  if (negativo) ++i;
  uint64_t mantisa = 0;
  int exponente = 0, digitos = 0;
  auto cifras = [&](bool fraccion) {
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digitos) {
      // The bound leaves room for one more digit without overflowing 64 bits. Past it, fraction
      // digits are dropped, while whole digits still count as a power of ten.
      if (mantisa < UINT64_MAX / 10 - 9) {
        mantisa = mantisa * 10 + static_cast<uint64_t>(s[i] - '0');
        if (fraccion) --exponente;
      } else if (!fraccion) {
        ++exponente;  // digits past what 64 bits hold only scale the value
      }
    }
  };
  cifras(false);
  if (i < s.size() && s[i] == '.') {
    ++i;
    cifras(true);
  }
  // "5." and ".5" pass, but a lone "." or "-" has no digit and is refused.
  if (digitos == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    const bool menos = j < s.size() && s[j] == '-';
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    int e = 0;
    const size_t desde = j;
    // The cap keeps a very long exponent from overflowing int; a value that far out of range is
    // refused below.
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j) e = std::min(e * 10 + (s[j] - '0'), 100000);
    if (j == desde) return std::nullopt;
    exponente += menos ? -e : e;
    i = j;
  }
  if (i != s.size()) return std::nullopt;
  const double m = static_cast<double>(mantisa);
  // Dividing keeps the power of ten a whole number: 12.5 is 125 / 10, whereas 0.1 has no exact
  // double.
  const double d = exponente < 0 ? m / std::pow(10.0, -exponente) : m * std::pow(10.0, exponente);
  const float v = static_cast<float>(negativo ? -d : d);
  // Out of float's range either way, as from_chars reports it.
  if (!std::isfinite(v) || (v == 0 && mantisa != 0)) return std::nullopt;
  return v;
}

}  // namespace

// from_chars takes no leading plus, so one is removed first, except before a minus: " +7 " gives
// 7, while "+-7", "7x", an empty field and a value beyond 32 bits give nothing.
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
  // Digits, a point, an exponent: no words such as "inf" or "nan".
  const std::string_view cuerpo = (!s.empty() && s.front() == '-') ? s.substr(1) : s;
  if (cuerpo.empty() ||
      !(std::isdigit(static_cast<unsigned char>(cuerpo.front())) || cuerpo.front() == '.'))
    return std::nullopt;
  return DecimalSinLocale(s);
}

// Text before the first colon and after the seventh comma is ignored. "a:3,1.5,-2,-1,-1,7,8,"
// gives slot 3 at (1.5, -2), no parents, and children 7 and 8. The error text is written only on
// failure, and may be null.
std::optional<LineaCarta> LeerLineaCarta(std::string_view s, std::string* error) {
  auto falla = [&](std::string m) -> std::optional<LineaCarta> {
    if (error) *error = std::move(m);
    return std::nullopt;
  };
  const size_t dosPuntos = s.find(':');
  if (dosPuntos == std::string_view::npos) return falla("no \":\"");
  std::string_view resto = s.substr(dosPuntos + 1);
  std::string_view campos[7];
  // The last field needs its comma too: seven values with six commas fail at field 7.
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
  // LeerPosCartas indexes its array with this number, so the range must be checked here.
  if (*slot < 0 || *slot > 27) return falla("slot " + std::to_string(*slot) + " is outside 0 to 27");
  l.slot = *slot;
  const auto x = LeerDecimal(campos[1]);
  const auto y = LeerDecimal(campos[2]);
  if (!x) return falla("x \"" + std::string(campos[1]) + "\" is not a decimal number");
  if (!y) return falla("y \"" + std::string(campos[2]) + "\" is not a decimal number");
  l.x = *x;
  l.y = *y;
  // The order must match fields 4 to 7 of the line, since the loop stores by position.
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

// Returns an empty string on success. Old contents are cleared first, so a slot left from an
// earlier load cannot hide a missing one. If a slot is repeated, the later line replaces the
// earlier. After an error, datos may be partly filled.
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
  // A malformed line is reported ahead of the missing slots it may have caused.
  if (!error.empty()) return error;
  for (size_t n = 0; n < datos.size(); ++n)
    if (!datos[n]) return "the table layout \"poscartas\" defines no slot " + std::to_string(n);
  return {};
}
