// The culture's number symbols in the browser, from its Intl.NumberFormat: the same
// CLDR data ICU reads on the desktop (SimbolosIcu.cpp), asked the same way: Latin
// digits, direction marks dropped, and the root's "," and "-" for a culture the
// browser has no data for (Intl alone would answer with the browser's own culture).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "core/Formato.h"

namespace {

// Writes "group\nminus" as UTF-8 into a new C string (the caller frees it); either
// may be empty, where the culture's own is not known.
// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(char*, tp_simbolos_numero, (const char* cultura), {
  var tag = UTF8ToString(cultura).split(/[.@]/)[0].replace(/_/g, "-");
  var grupo = "", menos = "";
  try {
    if (tag && Intl.NumberFormat.supportedLocalesOf([tag]).length) {
      var c = String.fromCharCode;
      var marcas = new RegExp("[" + c(0x200E) + c(0x200F) + c(0x061C) + c(0x202A) + "-" + c(0x202E) +
                              c(0x2066) + "-" + c(0x2069) + "]", "g");
      new Intl.NumberFormat(tag, {numberingSystem: "latn", useGrouping: true})
          .formatToParts(-1234567).forEach(function(p) {
            if (p.type === "group") grupo = p.value.replace(marcas, "");
            if (p.type === "minusSign") menos = p.value.replace(marcas, "");
          });
    }
  } catch (e) {
    // A tag Intl cannot read: the root"s symbols, as ICU gives for it.
  }
  var texto = grupo + String.fromCharCode(10) + menos;
  var n = lengthBytesUTF8(texto) + 1;
  var p = _malloc(n);
  stringToUTF8(texto, p, n);
  return p;
});
// clang-format on

}  // namespace

namespace formato {

SimbolosNumero SimbolosDeCultura(std::string_view cultura) {
  SimbolosNumero out;
  if (cultura.empty()) return out;
  char* crudo = tp_simbolos_numero(std::string(cultura).c_str());
  const std::string texto = crudo ? crudo : "";
  std::free(crudo);
  const size_t corte = texto.find('\n');
  if (corte == std::string::npos) return out;
  if (corte > 0) out.separador = texto.substr(0, corte);
  if (corte + 1 < texto.size()) out.menos = texto.substr(corte + 1);
  return out;
}

}  // namespace formato
