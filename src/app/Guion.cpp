/*
 * Runs a script against the live engine, one command to a line. EjecutarGuion splits the line into
 * words, Buscar finds the entry of Comandos() they name, Leer turns each argument into a Valor,
 * and the entry's action runs with a Contexto shared by the whole script. Leer and the actions
 * report alike: an empty string is success, and other text is the reason that stops the run with
 * status 2. Since arguments are checked first, actions index v[0] and the slot arrays directly.
 * Taps run no frames of their own through Avanzar, while key, pad, focus, close and type run one.
 */
#include "app/Guion.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "ads/CapaAnuncios.h"
#include "app/Estado.h"
#include "app/Resolver.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "menus/BotonMenu.h"
#include "profile_screens/BotonLogro.h"
#include "profile_screens/Logros.h"
#include "roulette/Ruleta.h"
#include "table/Juego.h"

namespace {

// --- arguments -----------------------------------------------------------------

// What one argument may be. A line whose argument is outside it is
// malformed: the run stops with exit status 2.
struct Argumento {
  enum class Tipo {
    Entero,   // plain decimal digits, from 0 to `hasta`
    Decimal,  // plain decimal digits with an optional ".fraction", from 0 to `max`
    Palabra,  // one of the words in `opciones`, "a|b|c"
    Nombre,   // one word, at most 80 characters
    Texto,    // the rest of the line, at least one character
  };
  const char* nombre;
  Tipo tipo;
  // An entry sets only the limit its type reads: `hasta` for Entero, `max` for Decimal, `opciones`
  // for Palabra.
  uint64_t hasta = 0;
  double max = 0;
  const char* opciones = "";
};

// One argument after reading. Leer fills the single field that the type calls for, `texto` serving
// all three word types, and the others keep their defaults.
struct Valor {
  uint64_t entero = 0;
  double decimal = 0;
  std::string texto;
};

constexpr double kDia = 24 * 3600;
constexpr uint64_t kMaxFrames = uint64_t{24} * 3600 * 60;  // a day at 60 frames a second
constexpr double kMaxSleep = 60;                           // real seconds
constexpr size_t kMaxCita = 80;                            // characters of a bad line quoted back

// Stricter than the library's number readers: signs, blanks, exponents and the empty string are
// all refused.
bool SoloDigitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Empty when `palabra` fits `a` (its value in `v`); otherwise why not.
std::string Leer(const Argumento& a, const std::string& palabra, Valor& v) {
  using T = Argumento::Tipo;
  auto fuera = [&] {
    std::ostringstream m;
    m << a.nombre << " must be ";
    if (a.tipo == T::Entero)
      m << "a whole number from 0 to " << a.hasta;
    else
      m << "a decimal number from 0 to " << a.max;
    return m.str();
  };
  switch (a.tipo) {
    case T::Entero: {
      if (!SoloDigitos(palabra)) return fuera();
      // The digits are already checked, so the error left to catch is overflow:
      // 18446744073709551616, one above the largest seed, is refused here.
      auto [fin, ec] = std::from_chars(palabra.data(), palabra.data() + palabra.size(), v.entero);
      if (ec != std::errc() || v.entero > a.hasta) return fuera();
      return {};
    }
    case T::Decimal: {
      const size_t punto = palabra.find('.');
      // Without a point `punto` is npos and the whole word is the integer part. "2.5" splits into
      // "2" and "5"; "2." and ".5" fail on their empty half, and "1.2.3" on the point inside
      // "2.3".
      const std::string_view entera = std::string_view(palabra).substr(0, punto);
      const bool ok =
          SoloDigitos(entera) &&
          (punto == std::string::npos || SoloDigitos(std::string_view(palabra).substr(punto + 1)));
      if (!ok) return fuera();
      v.decimal = std::strtod(palabra.c_str(), nullptr);
      // A run of digits too long for a double reads as infinity, which this test refuses too.
      if (!(v.decimal <= a.max)) return fuera();
      return {};
    }
    case T::Palabra: {
      const std::string_view ops = a.opciones;
      // Compares whole options, so "los" does not pass for "lost". In "lost|gained" (11
      // characters) `i` goes 0, 5, 12, and 12 ends the loop.
      for (size_t i = 0; i <= ops.size();) {
        size_t fin = ops.find('|', i);
        if (fin == std::string_view::npos) fin = ops.size();
        if (ops.substr(i, fin - i) == palabra) {
          v.texto = palabra;
          return {};
        }
        i = fin + 1;
      }
      return std::string(a.nombre) + " must be one of " + a.opciones;
    }
    case T::Nombre:
      if (palabra.size() > kMaxCita) return std::string(a.nombre) + " is longer than 80 characters";
      v.texto = palabra;
      return {};
    case T::Texto:
      v.texto = palabra;
      return {};
  }
  return "unreadable argument";
}

// --- commands ----------------------------------------------------------------------

struct Contexto {
  // `step` is the length of a frame in seconds, and `out` takes what the state and solve commands
  // print; their errors go to stderr instead.
  double step;
  std::ostream& out;
  bool dibujar = false;  // a script run in a window draws every frame
  bool terminar = false;
};

// Runs the command; empty when it ran, otherwise why the line cannot run.
using Accion = std::function<std::string(Contexto&, const std::vector<Valor>&)>;

struct Comando {
  const char* palabras;  // the command's own words, "tap slot"
  // In the order they are typed. A Texto argument has to be the last, because EjecutarGuion looks
  // only at the last one to decide whether the rest of the line belongs to it.
  std::vector<Argumento> args;
  Accion accion;
};

Juego* MesaActual() {
  auto mesas = eng::E().FindComponents<Juego>();
  return mesas.empty() ? nullptr : mesas.front();
}

// Stops after the frame in which the device asks to quit; EjecutarGuion makes the same test after
// the command and ends the script.
void Avanzar(long long frames, const Contexto& c) {
  for (long long i = 0; i < frames; ++i) {
    eng::E().Frame(static_cast<float>(c.step), c.dibujar);
    if (auto* d = eng::E().services().device; d && d->QuitRequested()) return;
  }
}

// A press and a release where `mundo` lies on the screen, as a finger would.
void TocarEn(eng::Vec2 mundo) { eng::E().TapAt(eng::E().camera.WorldToDesign(mundo)); }

// Where the table's anchor puts a point of its frame.
eng::Vec2 EnMesa(const Juego& j, eng::Vec2 p) {
  // Without an anchor the point is taken as a world position already.
  return j._ejeJuego ? j._ejeJuego->LocalToWorld(p) : p;
}

// What the window makes of a key and of a controller's button, by the names
// the commands take (the window's own mapping is in the SDL backend).
plat::InputEvent Navegar(plat::Nav n) {
  plat::InputEvent e;
  e.kind = plat::InputKind::Navigate;
  e.nav = n;
  return e;
}
plat::InputEvent Tecla(plat::InputKind k) {
  plat::InputEvent e;
  e.kind = k;
  return e;
}
plat::InputEvent Direccion(const std::string& n) {
  // Any name that is not one of the first three becomes Down. A name added to the `opciones` of
  // key or pad therefore needs its own case in EventoTecla or EventoMando, or it would silently
  // move down.
  return Navegar(n == "left"    ? plat::Nav::Left
                 : n == "right" ? plat::Nav::Right
                 : n == "up"    ? plat::Nav::Up
                                : plat::Nav::Down);
}
plat::InputEvent EventoTecla(const std::string& n) {
  if (n == "enter") return Tecla(plat::InputKind::KeyEnter);
  if (n == "escape") return Tecla(plat::InputKind::KeyEscape);
  if (n == "backspace") return Tecla(plat::InputKind::KeyBackspace);
  if (n == "space") return Navegar(plat::Nav::Press);
  if (n == "d") return Navegar(plat::Nav::Draw);
  return Direccion(n);
}
plat::InputEvent EventoMando(const std::string& n) {
  if (n == "a") return Navegar(plat::Nav::Press);
  if (n == "b") return Tecla(plat::InputKind::KeyEscape);
  if (n == "start") return Navegar(plat::Nav::Pause);
  return Direccion(n);
}

using T = Argumento::Tipo;

// Every command, with its arguments and their ranges. A new command is one
// entry: its words, its arguments (say `{.nombre = "I", .tipo = T::Entero,
// .hasta = 6}` or `{.nombre = "STATE", .tipo = T::Palabra, .opciones =
// "lost|gained"}`) and what it does; the reader checks the arguments first.
const std::vector<Comando>& Comandos() {
  // Built once, on the first call, and const, so the pointers Buscar returns into it stay valid.
  static const std::vector<Comando> kComandos = {
      {"seed",
       {{.nombre = "N", .tipo = T::Entero, .hasta = UINT64_MAX}},
       [](Contexto&, const std::vector<Valor>& v) {
         eng::E().Seed(v[0].entero);
         return std::string();
       }},
      {"wait",
       {{.nombre = "SECONDS", .tipo = T::Decimal, .max = kDia}},
       [](Contexto& c, const std::vector<Valor>& v) {
         // Rounded to the nearest frame, since the division can fall just short of a whole number:
         // 0.5 s at a step of 1/60 is 30 frames.
         const double frames = std::round(v[0].decimal / c.step);
         // Checked while still a double, before the conversion to an integer. The limit is 4 *
         // 5184000 = 20736000 frames, which is a whole day at 240 frames a second; a smaller step
         // makes the longest waits fail.
         if (frames > 4.0 * kMaxFrames)
           return std::string("wait runs too many frames at this step");
         Avanzar(static_cast<long long>(frames), c);
         return std::string();
       }},
      {"frames",
       {{.nombre = "N", .tipo = T::Entero, .hasta = kMaxFrames}},
       [](Contexto& c, const std::vector<Valor>& v) {
         Avanzar(static_cast<long long>(v[0].entero), c);
         return std::string();
       }},
      {"sleep",
       {{.nombre = "SECONDS", .tipo = T::Decimal, .max = kMaxSleep}},
       [](Contexto&, const std::vector<Valor>& v) {
         // Real time passes but no frame runs, so the game does not advance.
         std::this_thread::sleep_for(std::chrono::duration<double>(v[0].decimal));
         return std::string();
       }},
      {"tap slot",
       {{.nombre = "N", .tipo = T::Entero, .hasta = 27}},
       [](Contexto&, const std::vector<Valor>& v) {
         Juego* j = MesaActual();
         if (!j) return std::string("tap slot needs the table scene");
         const auto n = static_cast<size_t>(v[0].entero);
         // A slot whose card is gone can still be tapped at its place if DatosCartas() has
         // something for it; otherwise the line does nothing and still counts as run.
         if (Carta* c = j->Mesa()[n])
           TocarEn(c->gameObject()->WorldPosition());
         else if (j->DatosCartas()[n])
           TocarEn(EnMesa(*j, j->PosSlot(static_cast<int>(n))));
         return std::string();
       }},
      {"tap stock",
       {},
       [](Contexto&, const std::vector<Valor>&) {
         Juego* j = MesaActual();
         if (!j) return std::string("tap stock needs the table scene");
         // An empty stock is tapped where it lies, so a script can try the draw that finds no
         // card.
         TocarEn(j->Mazo().empty() ? EnMesa(*j, j->EjeMazo())
                                   : j->Mazo().front()->gameObject()->WorldPosition());
         return std::string();
       }},
      {"tap button",
       {{.nombre = "NAME", .tipo = T::Nombre}},
       [](Contexto&, const std::vector<Valor>& v) {
         // The adverts' controls belong to the advertising network, not to a scene.
         if (auto* ads = RedAnuncios(); ads && ads->Tap(v[0].texto)) return std::string();
         // The first active button of that name: other objects may share it
         // (the music's source and the music switch are both "Musica").
         for (auto* col : eng::E().FindComponents<eng::BoxCollider2D>()) {
           eng::GameObject* o = col->gameObject();
           if (o->name != v[0].texto ||
               !(o->GetComponent<eng::Button>() || o->GetComponent<BotonMenu>()))
             continue;
           // The collider may sit off the object's origin, so its offset is what puts the touch
           // inside it.
           TocarEn(o->LocalToWorld(col->offset));
           return std::string();
         }
         return "no active button named \"" + v[0].texto + "\"";
       }},
      {"type",
       {{.nombre = "TEXT", .tipo = T::Texto}},
       [](Contexto& c, const std::vector<Valor>& v) {
         // A field that already has the focus gets the text. Otherwise the first one found takes
         // the focus, and the assignment inside the call also sets `f` for the test below.
         eng::TextField* f = eng::E().Focus();
         if (!f) {
           auto campos = eng::E().FindComponents<eng::TextField>();
           if (!campos.empty()) eng::E().SetFocus(f = campos.front());
         }
         if (!f) return std::string("type needs a text field on screen");
         eng::E().InjectEvent({plat::InputKind::TextInput, 0, 0, 0, v[0].texto});
         // One frame, so that the engine can take the text in before the next line of the script.
         Avanzar(1, c);
         return std::string();
       }},
      {"tap roulette",
       {{.nombre = "I", .tipo = T::Entero, .hasta = 6}},
       [](Contexto&, const std::vector<Valor>& v) {
         auto ruletas = eng::E().FindComponents<Ruleta>();
         // Inactive objects are not asked for here, so a hidden roulette ends the script with this
         // message.
         if (ruletas.empty()) return std::string("tap roulette needs the roulette on screen");
         if (CartaRuleta* c = ruletas.front()->Cartas()[static_cast<size_t>(v[0].entero)])
           TocarEn(c->gameObject()->WorldPosition());
         return std::string();
       }},
      {"tap medal",
       {{.nombre = "N", .tipo = T::Entero, .hasta = Logros::kMedallas - 1}},
       [](Contexto&, const std::vector<Valor>& v) {
         auto boards = eng::E().FindComponents<Logros>();
         if (boards.empty() || boards.front()->Medallas().empty())
           return std::string("tap medal needs the medals panel on screen");
         eng::GameObject* m =
             boards.front()->Medallas()[static_cast<size_t>(v[0].entero)]->gameObject();
         auto* col = m->GetComponent<eng::BoxCollider2D>();
         // A medal without a collider is tapped at its own origin.
         TocarEn(m->LocalToWorld(col ? col->offset : eng::Vec2{}));
         return std::string();
       }},
      {"key",
       {{.nombre = "NAME",
         .tipo = T::Palabra,
         .opciones = "left|right|up|down|enter|space|escape|backspace|d"}},
       [](Contexto& c, const std::vector<Valor>& v) {
         eng::E().InjectEvent(EventoTecla(v[0].texto));
         Avanzar(1, c);
         return std::string();
       }},
      {"pad",
       {{.nombre = "NAME", .tipo = T::Palabra, .opciones = "up|down|left|right|a|b|start"}},
       [](Contexto& c, const std::vector<Valor>& v) {
         eng::E().InjectEvent(EventoMando(v[0].texto));
         Avanzar(1, c);
         return std::string();
       }},
      {"focus",
       {{.nombre = "STATE", .tipo = T::Palabra, .opciones = "lost|gained"}},
       [](Contexto& c, const std::vector<Valor>& v) {
         const auto kind =
             v[0].texto == "lost" ? plat::InputKind::FocusLost : plat::InputKind::FocusGained;
         eng::E().InjectEvent({kind, 0, 0, 0, {}});
         Avanzar(1, c);
         return std::string();
       }},
      {"close",
       {},
       [](Contexto& c, const std::vector<Valor>&) {
         // Sends the window's close event and leaves the outcome to the device's QuitRequested,
         // unlike quit, which ends the script by itself.
         eng::E().InjectEvent({plat::InputKind::Quit, 0, 0, 0, {}});
         Avanzar(1, c);
         return std::string();
       }},
      {"screenshot",
       {{.nombre = "FILE", .tipo = T::Texto}},
       [](Contexto& c, const std::vector<Valor>& v) {
         // With no frames drawn there is no picture to save.
         if (!c.dibujar) return std::string("screenshot needs a window (run without --headless)");
         if (!eng::E().services().video->SaveScreenshot(v[0].texto))
           return std::string("could not write the screenshot");
         return std::string();
       }},
      {"solve",
       {},
       [](Contexto& c, const std::vector<Valor>&) {
         Juego* j = MesaActual();
         if (!j || j->GetFase() != static_cast<int>(TipoFase::Juego))
           return std::string("solve needs a table in play");
         c.out << ResolverMesa(*j) << std::flush;
         return std::string();
       }},
      {"state",
       {},
       [](Contexto& c, const std::vector<Valor>&) {
         // Flushed at once, as solve does, so that a program reading through a pipe has the answer
         // before the next command runs.
         c.out << EstadoJson() << std::endl;
         return std::string();
       }},
      {"quit",
       {},
       [](Contexto& c, const std::vector<Valor>&) {
         c.terminar = true;
         return std::string();
       }},
  };
  return kComandos;
}

// Splits at blanks and never yields an empty word, which lets callers read w[0][0]. The casts
// matter: isspace is undefined for negative values, and the bytes of accented letters are negative
// where char is signed.
std::vector<std::string> Palabras(std::string_view linea) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < linea.size()) {
    while (i < linea.size() && std::isspace(static_cast<unsigned char>(linea[i]))) ++i;
    size_t fin = i;
    while (fin < linea.size() && !std::isspace(static_cast<unsigned char>(linea[fin]))) ++fin;
    if (fin > i) w.emplace_back(linea.substr(i, fin - i));
    i = fin;
  }
  return w;
}

// The rest of the line after its first `n` words, leading blanks dropped.
std::string Resto(std::string_view linea, size_t n) {
  size_t i = 0;
  // Skips blanks n + 1 times but words only n times. For "type  Hola  mundo" and n = 1 that leaves
  // "Hola  mundo", with its inner blanks intact.
  for (size_t k = 0; k <= n; ++k) {
    while (i < linea.size() && std::isspace(static_cast<unsigned char>(linea[i]))) ++i;
    if (k == n) break;
    while (i < linea.size() && !std::isspace(static_cast<unsigned char>(linea[i]))) ++i;
  }
  return std::string(linea.substr(i));
}

std::string Uso(const Comando& c) {
  std::string u = c.palabras;
  for (const Argumento& a : c.args) {
    u += " ";
    u += a.nombre;
  }
  return u;
}

// The command this line names, the longest match first; nullptr if none.
const Comando* Buscar(const std::vector<std::string>& w, size_t* usadas) {
  const Comando* mejor = nullptr;
  size_t largo = 0;
  for (const Comando& c : Comandos()) {
    const auto propias = Palabras(c.palabras);
    // A command with more words than the line cannot match, and skipping it keeps w[k] in range.
    // One no longer than the best so far cannot win, so between equals the earlier entry stays.
    if (propias.size() > w.size() || propias.size() <= largo) continue;
    bool igual = true;
    for (size_t k = 0; k < propias.size() && igual; ++k) igual = propias[k] == w[k];
    if (igual) {
      mejor = &c;
      largo = propias.size();
    }
  }
  *usadas = largo;
  return mejor;
}

// At most kMaxCita characters, never cutting one in two.
std::string Cita(const std::string& linea) {
  if (eng::Utf8Length(linea) <= kMaxCita) return "\"" + linea + "\"";
  size_t bytes = 0;
  for (size_t n = 0; n < kMaxCita && bytes < linea.size(); ++n) {
    // One lead byte, then its continuation bytes, those of the form 10xxxxxx. "ñ" is C3 B1, so it
    // counts as one character and both bytes are kept.
    ++bytes;
    while (bytes < linea.size() && (static_cast<unsigned char>(linea[bytes]) & 0xC0) == 0x80)
      ++bytes;
  }
  return "\"" + linea.substr(0, bytes) + "\"...";
}

}  // namespace

// Returns 0 at the end of the input or on a request to quit, and 2 at the first line that cannot
// run; the lines before it have already had their effect.
int EjecutarGuion(std::istream& in, double step, std::ostream& out, const std::string& origen,
                  bool dibujar) {
  std::string linea;
  int numero = 0;
  // Captures by reference, so it names and quotes the line being run at the moment of the call.
  auto error = [&](const std::string& que) {
    std::cerr << origen << ":" << numero << ": " << que << ": " << Cita(linea) << "\n";
    return 2;
  };
  auto* device = eng::E().services().device;
  Contexto ctx{step, out, dibujar};
  while (std::getline(in, linea)) {
    ++numero;
    // Palabras would take the carriage return of a CRLF file for a blank, but Resto would leave it
    // at the end of a text or file name.
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    const auto w = Palabras(linea);
    // Blank lines and # comments do nothing, but are already counted, so that reported numbers
    // match the file.
    if (w.empty() || w[0][0] == '#') continue;
    size_t usadas = 0;
    const Comando* c = Buscar(w, &usadas);
    if (!c) return error("unknown command");
    std::vector<Valor> valores(c->args.size());
    const bool texto = !c->args.empty() && c->args.back().tipo == T::Texto;
    const size_t dadas = w.size() - usadas;
    // A text may be many words, so only too few are refused: "type hola mundo" gives two for one
    // argument. Elsewhere the count must be exact, and "tap slot 3 4" is malformed.
    if (texto ? dadas < c->args.size() : dadas != c->args.size())
      return error("malformed command, use " + Uso(*c));
    for (size_t k = 0; k < c->args.size(); ++k) {
      const bool ultimo = k + 1 == c->args.size();
      // The text is cut from the line itself rather than joined from words, which would lose
      // repeated blanks.
      const std::string palabra = texto && ultimo ? Resto(linea, usadas + k) : w[usadas + k];
      if (std::string por = Leer(c->args[k], palabra, valores[k]); !por.empty())
        return error(std::string(c->palabras) + ": " + por);
    }
    if (std::string por = c->accion(ctx, valores); !por.empty()) return error(por);
    // Tested after each command, so a window closed during a wait ends the script with success and
    // the remaining lines are not run.
    if (ctx.terminar || (device && device->QuitRequested())) return 0;
  }
  return 0;
}
