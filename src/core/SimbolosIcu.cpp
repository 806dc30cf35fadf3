// The culture's number symbols from ICU's locale data (the browser build asks the
// browser's own Intl, which carries the same CLDR data: SimbolosIntl.cpp). The one
// place that sees ICU: its headers are heavy, and only these symbols are wanted of it.
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

#include "core/Formato.h"

namespace formato {

namespace {

// "de_CH.UTF-8@euro" -> "de-CH": the BCP 47 form ICU reads.
std::string Etiqueta(std::string_view cultura) {
  std::string out;
  for (char c : cultura) {
    if (c == '.' || c == '@') break;
    out += c == '_' ? '-' : c;
  }
  return out;
}

// Our texts are laid out left to right without a bidirectional pass, so the
// direction marks some cultures put around a minus sign would only show as
// boxes; the sign itself stays.
bool EsMarcaDeDireccion(UChar32 c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string Utf8SinMarcas(const icu::UnicodeString& s) {
  icu::UnicodeString limpio;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
    if (!EsMarcaDeDireccion(s.char32At(i))) limpio.append(s.char32At(i));
  std::string out;
  limpio.toUTF8String(out);
  return out;
}

}  // namespace

SimbolosNumero SimbolosDeCultura(std::string_view cultura) {
  SimbolosNumero out;
  UErrorCode estado = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(Etiqueta(cultura), estado);
  if (U_FAILURE(estado) || locale.isBogus() || cultura.empty()) locale = icu::Locale::getRoot();
  // The digits we draw are always 0 to 9: take the symbols the culture uses
  // with them, not those of its native digits (Arabic, for one, has both).
  estado = U_ZERO_ERROR;
  locale.setKeywordValue("numbers", "latn", estado);
  estado = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols simbolos(locale, estado);
  if (U_FAILURE(estado)) return out;
  const std::string grupo =
      Utf8SinMarcas(simbolos.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
  const std::string menos =
      Utf8SinMarcas(simbolos.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol));
  if (!grupo.empty()) out.separador = grupo;
  if (!menos.empty()) out.menos = menos;
  return out;
}

}  // namespace formato
