/*
 * Turns settings from a parsed TOML table, or single values given as text, into fields of Ajustes,
 * checking each against one table of rows. Leer walks the sections and keys, Buscar finds the row
 * for each pair, and Fijar checks the value by the row's kind and writes it through the row's
 * member pointer. FijarTexto takes the same path for one value. The same rows also word the
 * faults, through Rango, Claves and Secciones, so a changed range changes check and message
 * together.
 */
#include "app/TablaAjustes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace ajustes {

// Built on the first call and never changed after, so pointers to its rows, such as those Buscar
// returns, stay valid. Row order is also the order in which faults list sections and keys.
const std::vector<Fila>& Filas() {
  // Ranges: what the game can use, with room to spare, and never so much
  // that a value could exhaust the machine (each sound channel is a source
  // and a buffer; the versions are sent as numbers and shown on screen).
  static const std::vector<Fila> filas = {
      {"core", "version", Entero{&Ajustes::version, 0, 9999}},
      {"core", "pro", Entero{&Ajustes::pro, 0, 9999}},
      {"core", "dir_conex", Texto{&Ajustes::dirConex, 1, 64, Forma::kSegmento}},
      {"core", "dir_record", Texto{&Ajustes::dirRecord, 1, 64, Forma::kSegmento}},
      {"core", "wrecord_activos", Booleano{&Ajustes::wrecordActivos}},
      {"core", "pruebas", Booleano{&Ajustes::pruebas}},
      {"core", "reset", Booleano{&Ajustes::reset}},
      {"direcciones", "servidor", Texto{&Ajustes::direccionServidor, 8, 256, Forma::kDireccion}},
      {"direcciones", "web", Texto{&Ajustes::direccionWeb, 8, 256, Forma::kDireccion}},
      {"direcciones", "espera_ms", Entero{&Ajustes::esperaServidorMs, 1, 60000}},
      {"mesa", "ruleta_tipo_juego", ListaEnteros{&Ajustes::ruletaTipoJuego, 3, 0, 2}},
      {"mesa", "num_ruleta_max", Entero{&Ajustes::numRuletaMax, 1, 100}},
      {"sonido", "canales", Entero{&Ajustes::canales, 1, 64}},
      {"anuncios", "off", Booleano{&Ajustes::anunciosOff}},
      {"anuncios", "pruebas", Booleano{&Ajustes::anunciosPruebas}},
      {"anuncios", "banner_id", Texto{&Ajustes::bannerId, 1, 128}},
      {"anuncios", "intersticial_id", Texto{&Ajustes::intersticialId, 1, 128}},
      {"anuncios", "video_id", Texto{&Ajustes::videoId, 1, 128}},
      {"anuncios", "tot_intersticial", Entero{&Ajustes::totIntersticial, 0, 10000}},
      {"anuncios", "carga", Real{&Ajustes::cargaAnuncio, 0, 60}},
      {"anuncios", "video", Real{&Ajustes::duracionVideo, 0.5, 120}},
      {"anuncios", "fallo", Opcion{&Ajustes::falloAnuncio, {"none", "load", "show"}}},
      {"video", "renderer", Opcion{&Ajustes::renderer, {"auto", "cpu", "gpu"}}},
  };
  return filas;
}

namespace {

// Joins several lambdas into one overload set for std::visit, which picks by the row's kind. A
// kind added to Fila's variant without its lambda in both Fijar and Rango does not compile.
template <class... F>
struct Casos : F... {
  using F::operator()...;
};
// Lets Casos{...} deduce its parameters from the lambdas, whose types have no name to write.
template <class... F>
Casos(F...) -> Casos<F...>;

// The stream drops trailing zeros, so limits read "0.5" and "120"; std::to_string would give
// "120.000000".
std::string Numero(double v) {
  std::ostringstream ss;
  ss << v;
  return ss.str();
}

// The cast matters where char is signed: bytes of UTF-8 letters would be negative there and count
// as below 0x20.
bool SinControles(std::string_view s) {
  return std::none_of(s.begin(), s.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// ASCII ranges are compared by hand, so the locale has no say. An empty text fails at the last
// test, as it holds nothing other than dots.
bool EsSegmento(std::string_view s) {
  const bool letras = std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
  // "." and ".." would climb out of the folder they name.
  return letras && s.find_first_not_of('.') != std::string_view::npos;
}

bool EsDireccion(std::string_view s) {
  for (std::string_view esquema : {"http://", "https://"}) {
    if (s.substr(0, esquema.size()) != esquema) continue;
    const std::string_view resto = s.substr(esquema.size());
    const bool host = !resto.empty() && resto[0] != '/' && resto[0] != ':';
    return host && resto.find_first_of(" ?#\\") == std::string_view::npos && SinControles(resto);
  }
  return false;
}

// Both limits are inclusive and count bytes, so an accented letter in UTF-8 takes two.
bool TextoValido(const Texto& t, const std::string& v) {
  if (v.size() < t.minLargo || v.size() > t.maxLargo || !SinControles(v)) return false;
  switch (t.forma) {
    case Forma::kLibre:
      return true;
    case Forma::kSegmento:
      return EsSegmento(v);
    case Forma::kDireccion:
      return EsDireccion(v);
  }
  return false;
}

// The value as the file wrote it, short enough for one line.
std::string Mostrar(const toml::node& n) {
  // Control characters stay raw here; Leer passes the finished fault through Legible.
  std::ostringstream ss;
  if (auto* s = n.as_string())
    ss << '"' << s->get() << '"';
  else
    n.visit([&ss](const auto& v) { ss << v; });
  std::string out = ss.str();
  // The opening quote counts towards the 80: an 81-byte text becomes its first 80 bytes and three
  // dots.
  if (out.size() > 80) out = out.substr(0, 80) + "...";
  return out;
}

// Fills the row's field from `n`; false when `n` is not of the row's kind
// or not in its range.
bool Fijar(const Fila& f, const toml::node& n, Ajustes& a) {
  // Each case checks in full before it assigns, so a refused value leaves the field as it was.
  return std::visit(
      Casos{
          [&](const Entero& e) {
            const auto* v = n.as_integer();
            // Compared as 64-bit before the cast: 4294967297 narrowed first could become 1 and
            // pass a range of 1 to 64.
            if (!v || v->get() < e.min || v->get() > e.max) return false;
            a.*e.campo = static_cast<int>(v->get());
            return true;
          },
          [&](const Real& r) {
            // An integer is a number of seconds as well.
            const std::optional<double> v =
                n.is_floating_point() || n.is_integer() ? n.value<double>() : std::nullopt;
            // TOML can write nan, which is neither below the minimum nor above the maximum, so the
            // range test alone would let it through.
            if (!v || !std::isfinite(*v) || *v < r.min || *v > r.max) return false;
            a.*r.campo = *v;
            return true;
          },
          [&](const Booleano& b) {
            const auto* v = n.as_boolean();
            if (!v) return false;
            a.*b.campo = v->get();
            return true;
          },
          [&](const Texto& t) {
            const auto* v = n.as_string();
            if (!v || !TextoValido(t, v->get())) return false;
            a.*t.campo = v->get();
            return true;
          },
          [&](const Opcion& o) {
            const auto* v = n.as_string();
            // The match is exact, case included: "GPU" is refused where "gpu" is listed.
            if (!v || std::find(o.valores.begin(), o.valores.end(), v->get()) == o.valores.end())
              return false;
            a.*o.campo = v->get();
            return true;
          },
          [&](const ListaEnteros& l) {
            const auto* arr = n.as_array();
            if (!arr || arr->size() > l.maxElementos) return false;
            // Gathered aside so that a bad element late in the list spoils nothing: with a range
            // of 0 to 2, [0, 1, 5] fails at 5 and the old list stays. An empty array is accepted
            // and empties the field.
            std::vector<int> valores;
            for (const auto& e : *arr) {
              const auto* v = e.as_integer();
              if (!v || v->get() < l.min || v->get() > l.max) return false;
              valores.push_back(static_cast<int>(v->get()));
            }
            a.*l.campo = std::move(valores);
            return true;
          },
      },
      f.tipo);
}

// A node that was not parsed from a document has no position; then the origin stands alone,
// without ":line".
std::string Donde(const std::string& origen, const toml::node& n) {
  const auto& src = n.source();
  return src.begin ? origen + ":" + std::to_string(src.begin.line) : origen;
}

// An empty result also means that no row has this section, which Leer uses as its test for unknown
// sections.
std::string Claves(std::string_view seccion) {
  std::string out;
  for (const auto& f : Filas())
    if (f.seccion == seccion) out += (out.empty() ? "" : ", ") + std::string(f.clave);
  return out;
}

std::string Secciones() {
  std::string out;
  // Searched with its brackets, so a section whose name is part of another's is still listed.
  for (const auto& f : Filas())
    if (out.find("[" + std::string(f.seccion) + "]") == std::string::npos)
      out += (out.empty() ? "[" : ", [") + std::string(f.seccion) + "]";
  return out;
}

// Null when no row matches; the caller must test it before use.
const Fila* Buscar(std::string_view seccion, std::string_view clave) {
  for (const auto& f : Filas())
    if (f.seccion == seccion && f.clave == clave) return &f;
  return nullptr;
}

}  // namespace

std::string Rango(const Fila& f) {
  return std::visit(
      Casos{
          [](const Entero& e) {
            return "an integer from " + std::to_string(e.min) + " to " + std::to_string(e.max);
          },
          [](const Real& r) { return "a number from " + Numero(r.min) + " to " + Numero(r.max); },
          [](const Booleano&) { return std::string("true or false"); },
          [](const Texto& t) {
            const std::string largo =
                std::to_string(t.minLargo) + " to " + std::to_string(t.maxLargo) + " characters";
            // kLibre leaves the switch for the general wording below it.
            switch (t.forma) {
              case Forma::kSegmento:
                return "a folder name of " + largo + ": letters, digits, '-', '_', '.'";
              case Forma::kDireccion:
                return "an http:// or https:// address of " + largo + ", without spaces, ? or #";
              case Forma::kLibre:
                break;
            }
            return "a text of " + largo + ", without control characters";
          },
          [](const Opcion& o) {
            // Builds, for example, one of "none", "load", "show": the comma goes before each word
            // but the first.
            std::string out = "one of";
            for (size_t i = 0; i < o.valores.size(); ++i)
              out += (i ? ", \"" : " \"") + std::string(o.valores[i]) + "\"";
            return out;
          },
          [](const ListaEnteros& l) {
            return "a list of at most " + std::to_string(l.maxElementos) + " integers from " +
                   std::to_string(l.min) + " to " + std::to_string(l.max);
          },
      },
      f.tipo);
}

// Fields are written as the walk goes on, so after false `a` may hold the good values beside its
// earlier ones. Settings absent from `t` keep what `a` already had. `error` may be null, and is
// left alone on success.
bool Leer(const toml::table& t, const std::string& origen, Ajustes& a, std::string* error) {
  std::vector<std::string> faltas;
  for (const auto& [nombreSeccion, seccion] : t) {
    const std::string_view s = nombreSeccion.str();
    const auto* tabla = seccion.as_table();
    // A plain value at the top level lands here even under a section's name: core = 1 is reported
    // as an unknown setting, not as a section.
    if (!tabla || Claves(s).empty()) {
      faltas.push_back(Donde(origen, seccion) + ": unknown " +
                       (tabla ? "section [" + std::string(s) + "]" : "setting " + std::string(s)) +
                       " (sections: " + Secciones() + ")");
      continue;
    }
    for (const auto& [nombreClave, valor] : *tabla) {
      const std::string_view k = nombreClave.str();
      const std::string nombre = std::string(s) + "." + std::string(k);
      const Fila* f = Buscar(s, k);
      if (!f) {
        faltas.push_back(Donde(origen, valor) + ": unknown setting " + nombre + " (settings of [" +
                         std::string(s) + "]: " + Claves(s) + ")");
        continue;
      }
      // A fault does not end the walk, so one run reports the rest as well.
      if (!Fijar(*f, valor, a))
        faltas.push_back(Donde(origen, valor) + ": " + nombre + " = " + Mostrar(valor) +
                         ": must be " + Rango(*f));
    }
  }
  if (faltas.empty()) return true;
  if (error) {
    error->clear();
    // Legible runs on each fault before joining; run on the whole, it would also escape the line
    // breaks between them.
    for (const auto& f : faltas) *error += (error->empty() ? "" : "\n") + Legible(f);
  }
  return false;
}

bool FijarTexto(std::string_view seccion, std::string_view clave, const std::string& valor,
                const std::string& origen, Ajustes& a, std::string* error) {
  const Fila* f = Buscar(seccion, clave);
  // Wrapped as a TOML string to go through Fijar, so only Texto and Opcion rows can accept it; the
  // other kinds refuse a string whatever it spells.
  const toml::value<std::string> v(valor);
  if (f && Fijar(*f, v, a)) return true;
  if (error)
    *error =
        Legible(origen + " = \"" + valor + "\": must be " + (f ? Rango(*f) : std::string("known")));
  return false;
}

std::string Legible(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  for (char c : texto) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) {
      out += c;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", u);
    out += escape;
  }
  return out;
}

}  // namespace ajustes
