/*
 * Turns a game into one line of text and replays such a line to check the score and stage it
 * claims. Registro gathers the table's events and Escribir writes them; Leer checks only the form
 * of a line, and Reproductor then plays its events by the rules, dealing from the seed. Deals and
 * roulette shuffles draw from one random source, so their order must match the table's or all
 * later cards differ. Verificar joins reading, replay and comparison.
 */
#include "rules/Partida.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>

#include "rules/CuentaReloj.h"
#include "rules/Limites.h"
#include "rules/Reglas.h"
#include "rules/Reparto.h"

namespace partida {

namespace {

// Slot 0 to 27 as one letter each; the other events are capitals past them.
constexpr std::string_view kLetrasSlot = "abcdefghijklmnopqrstuvwxyzAB";
// The three capitals must stay out of kLetrasSlot, which Leer searches first: a letter in both
// would be read as a slot.
constexpr char kLetraMazo = 'M';
constexpr char kLetraPerdida = 'P';
constexpr char kLetraRuleta = 'R';

// A whole number of up to `digitos` digits at the start of `s`, no sign, no
// leading zero but for 0 itself; none otherwise.
std::optional<int64_t> Numero(std::string_view& s, int digitos) {
  // The scan goes one digit past the limit so that a longer number is refused, not split: with a
  // limit of 8, "123456789" counts 9 digits and fails.
  size_t n = 0;
  while (n < s.size() && n < static_cast<size_t>(digitos) + 1 && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == 0 || n > static_cast<size_t>(digitos) || (n > 1 && s[0] == '0')) return std::nullopt;
  int64_t v = 0;
  std::from_chars(s.data(), s.data() + n, v);
  s.remove_prefix(n);
  return v;
}

// The next word of the header and what follows its space.
std::string_view Palabra(std::string_view& s) {
  // With no space left the whole rest is the word and `s` becomes empty. Two spaces in a row give
  // an empty word, which Entero refuses.
  const size_t fin = s.find(' ');
  const std::string_view w = s.substr(0, fin);
  s = fin == std::string_view::npos ? std::string_view() : s.substr(fin + 1);
  return w;
}

// Ten digits can exceed 32 bits, so the value is range-checked as 64-bit first. Characters left in
// `w` after the digits make it no number.
std::optional<int32_t> Entero(std::string_view w) {
  const auto v = Numero(w, 10);
  if (!v || !w.empty() || *v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<Partida> Falla(std::string* error, const char* motivo) {
  if (error) *error = motivo;
  return std::nullopt;
}

}  // namespace

std::string Escribir(const Partida& p) {
  char cabecera[96];
  // The seed is padded to the 16 digits Leer insists on. The closing space stays even when there
  // are no events, since Leer takes its absence for a cut header.
  std::snprintf(cabecera, sizeof cabecera, "%s %d %016llx %d %d %d ", kCabecera.data(),
                reglas::Entero(p.tipo), static_cast<unsigned long long>(p.semilla), p.puntos,
                p.stage, p.segundosVideo);
  std::string out = cabecera;
  out.reserve(out.size() + 5 * p.eventos.size());
  for (const Evento& e : p.eventos) {
    switch (e.tipo) {
      case Evento::Tipo::Carta:
        // The letter ends the time before it, so events need no separator: slot 27 after 1500 ms
        // is "B1500".
        out += kLetrasSlot[static_cast<size_t>(e.valor)];
        out += std::to_string(e.ms);
        break;
      case Evento::Tipo::Mazo:
        out += kLetraMazo;
        out += std::to_string(e.ms);
        break;
      case Evento::Tipo::Perdida:
        out += kLetraPerdida;
        out += static_cast<char>('0' + e.valor);
        break;
      case Evento::Tipo::Ruleta:
        out += kLetraRuleta;
        out += static_cast<char>('0' + e.valor);
        break;
    }
  }
  return out;
}

std::optional<Partida> Leer(std::string_view s, std::string* error) {
  if (s.size() > kBytesMaximos) return Falla(error, "the line is longer than a game's can be");
  if (Palabra(s) != kCabecera) return Falla(error, "not a game line");
  Partida p;
  const auto tipo = Entero(Palabra(s));
  if (!tipo || !reglas::TipoDeEntero(*tipo)) return Falla(error, "no game type");
  p.tipo = *reglas::TipoDeEntero(*tipo);
  const std::string_view semilla = Palabra(s);
  if (semilla.size() != 16 ||
      semilla.find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return Falla(error, "the seed is not 16 hexadecimal digits");
  std::from_chars(semilla.data(), semilla.data() + semilla.size(), p.semilla, 16);
  const auto puntos = Entero(Palabra(s));
  const auto stage = Entero(Palabra(s));
  // Must be looked up before the next Palabra, which leaves `s` empty both for a missing space and
  // for a space with nothing after it.
  const bool resto = s.find(' ') != std::string_view::npos;  // the events follow a space
  const auto video = Entero(Palabra(s));
  if (!puntos || !stage || !video) return Falla(error, "the score, stage or video is no number");
  if (!resto) return Falla(error, "no events after the header");
  p.puntos = *puntos;
  p.stage = *stage;
  p.segundosVideo = *video;
  while (!s.empty()) {
    if (p.eventos.size() >= kEventosMaximos) return Falla(error, "more events than a game has");
    const char c = s.front();
    s.remove_prefix(1);
    Evento e;
    if (const size_t slot = kLetrasSlot.find(c); slot != std::string_view::npos) {
      e.tipo = Evento::Tipo::Carta;
      e.valor = static_cast<int32_t>(slot);
    } else if (c == kLetraMazo) {
      e.tipo = Evento::Tipo::Mazo;
      e.valor = kZonaMazo;
    } else if (c == kLetraPerdida || c == kLetraRuleta) {
      e.tipo = c == kLetraPerdida ? Evento::Tipo::Perdida : Evento::Tipo::Ruleta;
      if (s.empty() || s.front() < '0' || s.front() > (c == kLetraPerdida ? '2' : '6'))
        return Falla(error, "a lost stage or a roulette pick out of range");
      e.valor = s.front() - '0';
      s.remove_prefix(1);
      p.eventos.push_back(e);
      // These two events carry one digit and no time, so they skip the time read below.
      continue;
    } else {
      return Falla(error, "an unknown event");
    }
    const auto ms = Numero(s, 8);
    if (!ms || *ms > kMsEtapaMaximos) return Falla(error, "a touch without a time of the stage");
    e.ms = *ms;
    p.eventos.push_back(e);
  }
  return p;
}

Reproductor::Reproductor(const reglas::Grafo& g, reglas::TipoJuego tipo, uint64_t semilla,
                         int32_t segundosVideo)
    : g_(g), tipo_(tipo), segundosVideo_(segundosVideo), fuente_(semilla) {
  // Filled in the fixed order once; later roulettes shuffle what the previous one left.
  for (size_t i = 0; i < premios_.size(); ++i) premios_[i] = kPremiosRuleta[i];
  if (segundosVideo != 0 &&
      (tipo != reglas::TipoJuego::Extremo || segundosVideo != reglas::kSegundosVideoExtremo))
    error_ = "video seconds the game never gives";
  // Extreme's offer comes before its one stage, whatever its answer.
  videoUsado_ = tipo == reglas::TipoJuego::Extremo;
  Repartir();
}

float Reproductor::Restante() const { return cuenta_reloj::Restante(inicio_, ms_, fallos_); }

// Deals the next stage, first saving the score, stage and roulette count as they stood before it,
// which Perder restores. The deck is shuffled on from its last order, so a stage depends on the
// shuffles before it.
void Reproductor::Repartir() {
  viejoStage_ = stage_;
  viejoNumRuleta_ = numRuleta_;
  viejoPtos_ = ptos_;
  numRuleta_ += 1;
  stage_ += 1;
  reparto::Barajar(mazo_, fuente_);
  e_ = reglas::EtapaDeMazo(tipo_, mazo_);
  // The previous start goes in because classic returns it unchanged.
  inicio_ = cuenta_reloj::TiempoStage(tipo_, stage_, segundosVideo_, inicio_);
  ms_ = 0;
  fallos_ = 0;
  toques_ = 0;
  estado_ = Estado::Juego;
}

// The first error sticks: later events are not played and get the same answer.
std::string Reproductor::Paso(const Evento& ev) {
  if (!error_.empty()) return error_;
  error_ = Decidir(ev);
  return error_;
}

std::string Reproductor::Decidir(const Evento& ev) {
  switch (estado_) {
    case Estado::Juego:
      if (ev.tipo == Evento::Tipo::Perdida) {
        // A clock can always be let run out; without one a stage is lost
        // only when no move is left, which the touch before it showed.
        if (!reglas::HayReloj(tipo_)) return "a stage given up while moves are left";
        return Perder(ev);
      }
      if (ev.tipo == Evento::Tipo::Ruleta) return "a roulette pick in the middle of a stage";
      return Toque(ev);
    case Estado::Perdida:
      if (ev.tipo != Evento::Tipo::Perdida) return "a touch after the stage was lost";
      return Perder(ev);
    case Estado::Ruleta:
      if (ev.tipo != Evento::Tipo::Ruleta) return "no roulette pick where the roulette shows";
      // The pick indexes the prizes directly, so it must be 0 to 6, the range Leer lets through.
      ptos_ += premios_[static_cast<size_t>(ev.valor)];
      Repartir();
      return {};
    case Estado::Fin:
      break;
  }
  return "events after the game's end";
}

std::string Reproductor::Toque(const Evento& ev) {
  // The first touch of a stage has no touch before it and is exempt from the minimum gap.
  if (toques_ > 0 && ev.ms < kMsEntreToques) return "touches faster than the table is played";
  ms_ += ev.ms;
  if (ms_ > kMsEtapaMaximos) return "a stage longer than a day";
  const bool reloj = reglas::HayReloj(tipo_);
  // The clock already includes this touch's own time, so a touch that comes too late is refused
  // before it can score.
  if (reloj && Restante() <= 0) return "a touch after the stage's clock ran out";
  ++toques_;
  if (ev.tipo == Evento::Tipo::Mazo) {
    if (!reglas::MazoRobar(e_)) return "a draw from an empty stock";
  } else {
    const reglas::Resultado r = reglas::CartaSeleccionar(g_, e_, ev.valor);
    if (r.tipo == reglas::Resultado::Tipo::Nada) return "a touch on a covered or empty slot";
    if (r.Fallo()) ++fallos_;
    if (r.Jugada()) {
      ptos_ += r.Puntos();
      comboMax_ = std::max(comboMax_, r.bonusCombo);
    }
    if (r.limpia) {
      Limpiar();
      // Leaves before the test for a lost stage, which would otherwise overwrite the roulette or
      // end state that Limpiar has just set.
      return {};
    }
  }
  // A miss can itself end the stage: with 8 seconds left its penalty of 10 leaves -2.
  if (!reglas::HayOpciones(g_, e_) || (reloj && Restante() <= 0)) estado_ = Estado::Perdida;
  return {};
}

// The point count of a cleared stage, then the roulette or the next deal.
void Reproductor::Limpiar() {
  // Both bonuses are counted before Repartir, which replaces the clock, the misses and the stock
  // they are read from.
  ptos_ += cuenta_reloj::BonusTiempo(tipo_, stage_, Restante());
  ptos_ += reglas::BonusMazo(e_.CartasEnMazo());
  if (tipo_ == reglas::TipoJuego::Extremo) {
    estado_ = Estado::Fin;
  } else if (TipoConRuleta(tipo_) && numRuleta_ >= kEtapasPorRuleta) {
    numRuleta_ = 0;
    // Shuffled when the roulette opens and before the next deal, the point at which
    // Ruleta::OnEnable draws too.
    BarajarPremios(premios_, fuente_);
    estado_ = Estado::Ruleta;
  } else {
    Repartir();
  }
}

// Ends the game or replays the stage. Any offer, taken or not, puts back the values saved at the
// deal: lost in stage 3, stage_ returns to 2, and a watched video deals stage 3 again with new
// cards. Without an offer the points of the lost stage are kept.
std::string Reproductor::Perder(const Evento& ev) {
  const auto oferta = static_cast<Oferta>(ev.valor);
  if (oferta != Oferta::Ninguna && videoUsado_) return "a second continue offer in one game";
  if (oferta != Oferta::Ninguna) {
    ptos_ = viejoPtos_;
    stage_ = viejoStage_;
    numRuleta_ = viejoNumRuleta_;
    videoUsado_ = true;
  }
  if (oferta == Oferta::Vista)
    Repartir();
  else
    estado_ = Estado::Fin;
  return {};
}

Repeticion Reproducir(const reglas::Grafo& g, const Partida& p) {
  Reproductor mesa(g, p.tipo, p.semilla, p.segundosVideo);
  Repeticion r;
  r.error = mesa.Error();
  for (size_t i = 0; i < p.eventos.size() && r.error.empty(); ++i)
    r.error = mesa.Paso(p.eventos[i]);
  if (!r.error.empty()) return r;
  // A line that stops early still reports the score and stage reached, along with the error.
  if (mesa.estado() != Reproductor::Estado::Fin) r.error = "the line ends before the game does";
  r.puntos = mesa.Puntos();
  r.stage = mesa.Stage();
  r.comboMax = mesa.ComboMax();
  return r;
}

std::string Verificar(const reglas::Grafo& g, std::string_view linea, Partida* leida) {
  std::string error;
  std::optional<Partida> p = Leer(linea, &error);
  if (!p) return error;
  const Repeticion r = Reproducir(g, *p);
  if (!r.error.empty()) return r.error;
  if (r.puntos != p->puntos) return "the replay does not reach the score it claims";
  if (r.stage != p->stage) return "the replay does not reach the stage it claims";
  // Filled only once the claims hold; on failure the caller's Partida is untouched.
  if (leida) *leida = std::move(*p);
  return {};
}

// --- the table's writer -------------------------------------------------------------

void Registro::Empezar(reglas::TipoJuego tipo, uint64_t semilla) {
  p_ = Partida{};
  p_.tipo = tipo;
  p_.semilla = semilla;
  ultimoMs_ = 0;
  desbordada_ = false;
}

void Registro::Toque(int zona, int64_t ms) {
  Evento e;
  e.tipo = zona == kZonaMazo ? Evento::Tipo::Mazo : Evento::Tipo::Carta;
  e.valor = zona;
  // Stores the gap since the last touch: times 1200 and 2000 give 1200 and 800. A time that runs
  // backwards counts as 0 and does not move ultimoMs_ back.
  e.ms = std::max<int64_t>(ms - ultimoMs_, 0);
  ultimoMs_ = std::max(ms, ultimoMs_);
  Anotar(e);
}

void Registro::Anotar(const Evento& e) {
  // An event past the limit is dropped and the game marked, so Linea returns nothing rather than a
  // line with a gap.
  if (p_.eventos.size() >= kEventosMaximos) {
    desbordada_ = true;
    return;
  }
  p_.eventos.push_back(e);
}

std::string Registro::Linea(int32_t puntos, int32_t stage) const {
  if (desbordada_) return {};
  // Works on a copy, so the record itself keeps no score or stage and can still grow.
  Partida p = p_;
  p.puntos = puntos;
  p.stage = stage;
  std::string linea = Escribir(p);
  if (linea.size() > kBytesMaximos) return {};
  return linea;
}

}  // namespace partida
