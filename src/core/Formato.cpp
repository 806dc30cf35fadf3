#include "core/Formato.h"

#include <cctype>
#include <string>

namespace formato {

namespace {

constexpr std::string_view kComa = ",";
constexpr std::string_view kPunto = ".";
constexpr std::string_view kEspacio = "\u00A0";
constexpr std::string_view kApostrofo = "\u2019";

struct Cultura {
  std::string_view nombre;  // a language, or language-region for exceptions
  std::string_view separador;
};

// Regions first: a language-region entry wins over its language.
constexpr Cultura kCulturas[] = {
    {"de-ch", kApostrofo}, {"de-li", kApostrofo}, {"it-ch", kApostrofo}, {"es-mx", kComa},
    {"es-us", kComa},      {"pt-pt", kEspacio},   {"es", kPunto},        {"de", kPunto},
    {"it", kPunto},        {"pt", kPunto},        {"nl", kPunto},        {"da", kPunto},
    {"id", kPunto},        {"tr", kPunto},        {"el", kPunto},        {"ro", kPunto},
    {"hr", kPunto},        {"sl", kPunto},        {"sr", kPunto},        {"vi", kPunto},
    {"ca", kPunto},        {"eu", kPunto},        {"gl", kPunto},        {"is", kPunto},
    {"fr", kEspacio},      {"ru", kEspacio},      {"pl", kEspacio},      {"cs", kEspacio},
    {"sk", kEspacio},      {"sv", kEspacio},      {"nb", kEspacio},      {"nn", kEspacio},
    {"no", kEspacio},      {"fi", kEspacio},      {"uk", kEspacio},      {"bg", kEspacio},
    {"hu", kEspacio},      {"et", kEspacio},      {"lv", kEspacio},      {"lt", kEspacio},
    {"be", kEspacio},      {"af", kEspacio},
};

// "de_CH.UTF-8@euro" -> "de-ch"
std::string Normalizar(std::string_view cultura) {
  std::string out;
  for (char c : cultura) {
    if (c == '.' || c == '@') break;
    out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::string SeparadorGrupos(std::string_view cultura) {
  const std::string n = Normalizar(cultura);
  const std::string lengua = n.substr(0, n.find('-'));
  // Language and the last part: "sr-latn-rs" is looked up as "sr-rs".
  const std::string region =
      n.size() > lengua.size() ? lengua + "-" + n.substr(n.rfind('-') + 1) : std::string();
  for (const auto& c : kCulturas)
    if (c.nombre == region) return std::string(c.separador);
  for (const auto& c : kCulturas)
    if (c.nombre == lengua) return std::string(c.separador);
  return std::string(kComa);
}

std::string NumeroAgrupado(int32_t numero, std::string_view separador) {
  // Through 64 bits so that the lowest int32 has a magnitude.
  const int64_t valor = numero;
  const std::string digitos = std::to_string(valor < 0 ? -valor : valor);
  std::string out;
  if (valor < 0) out += '-';
  for (size_t i = 0; i < digitos.size(); ++i) {
    if (i > 0 && (digitos.size() - i) % 3 == 0) out += separador;
    out += digitos[i];
  }
  return out;
}

std::string MinutosSegundos(int32_t segundos) {
  const int32_t minutos = segundos / 60;  // C++ division truncates towards zero
  const int32_t resto = segundos - 60 * minutos;
  std::string out = std::to_string(minutos);
  if (resto <= 0) return out + ":00";
  if (resto < 10) return out + ":0" + std::to_string(resto);
  return out + ":" + std::to_string(resto);
}

}  // namespace formato
