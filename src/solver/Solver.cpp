#include "solver/Solver.h"

#include <algorithm>
#include <bit>
#include <random>
#include <sstream>

#include "clock/CuentaReloj.h"
#include "table/Reglas.h"
#include "table/Reparto.h"

namespace solver {

Grafo Grafo::De(const PosCartas& datos) {
  Grafo g;
  for (size_t s = 0; s < datos.size(); ++s)
    if (datos[s])
      for (int32_t h : datos[s]->GetHijos())
        if (h >= 0 && h < 28) g.hijos[s] |= 1u << h;
  return g;
}

namespace {

constexpr uint32_t kTodas = (1u << 28) - 1;
constexpr uint32_t kPicos = 0b111;
// A cleared line always beats one that is not: its value carries this on top.
constexpr int32_t kLimpia = 1 << 24;
constexpr int8_t kSinJugada = -2;
constexpr int8_t kJugadaMazo = -1;

// Positions already valued: open addressing on the packed position. One
// table per thread serves solve after solve: a generation stamp frees it
// without clearing it, and it keeps the size the largest solve needed.
class Memo {
 public:
  struct Entrada {
    uint64_t clave = 0;
    int32_t valor = 0;
    uint16_t gen = 0;    // the solve that wrote it; another's is free
    int8_t jugada = kSinJugada;
    bool exacto = true;  // false: the value is only an upper bound
  };

  void Limpiar() {
    if (++gen_ == 0) {  // the stamps wrapped: clear for real once
      std::fill(tabla_.begin(), tabla_.end(), Entrada{});
      gen_ = 1;
    }
    usadas_ = 0;
  }
  const Entrada* Buscar(uint64_t clave) const {
    for (size_t i = Hueco(clave);; i = (i + 1) & (tabla_.size() - 1)) {
      if (tabla_[i].gen != gen_) return nullptr;
      if (tabla_[i].clave == clave) return &tabla_[i];
    }
  }
  void Poner(uint64_t clave, int32_t valor, int8_t jugada, bool exacto) {
    if (2 * (usadas_ + 1) > tabla_.size()) Crecer();
    size_t i = Hueco(clave);
    while (tabla_[i].gen == gen_ && tabla_[i].clave != clave) i = (i + 1) & (tabla_.size() - 1);
    if (tabla_[i].gen != gen_) ++usadas_;
    tabla_[i] = {clave, valor, gen_, jugada, exacto};
  }

 private:
  static constexpr size_t kInicial = 1 << 16;
  size_t Hueco(uint64_t k) const {
    return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 24) & (tabla_.size() - 1);
  }
  void Crecer() {
    std::vector<Entrada> vieja = std::move(tabla_);
    tabla_.assign(vieja.size() * 2, Entrada{});
    usadas_ = 0;
    for (const Entrada& e : vieja)
      if (e.gen == gen_) Poner(e.clave, e.valor, e.jugada, e.exacto);
  }
  std::vector<Entrada> tabla_ = std::vector<Entrada>(kInicial);
  size_t usadas_ = 0;
  uint16_t gen_ = 0;
};

// The combo bonus of a run of `n` cards from nothing.
constexpr int32_t Racha(int n) { return n <= 3 ? 0 : 15 * (n - 3) * (n - 2); }
static_assert(Racha(6) == reglas::BonusCombo(4) + reglas::BonusCombo(5) + reglas::BonusCombo(6));

Memo& MemoDelHilo() {
  thread_local Memo m;
  return m;
}

class Busqueda {
 public:
  Busqueda(const Grafo& g, const Etapa& e) : g_(g), e_(e) {
    combos_ = reglas::HayCombos(e.tipoJuego);
    for (size_t s = 0; s < 28; ++s)
      if (e.mesa[s] % 2) impares_ |= 1u << s;
    int32_t t = e.ptosTorre;
    for (int k = 0; k < 4; ++k) {
      torre_[k] = t = reglas::SiguienteTorre(t);
    }
    memo_.Limpiar();
  }

  // The best value from a position: the points still to earn, plus kLimpia
  // when the line clears the stage. A value at or below `alfa` is only an
  // upper bound: the caller has something at least as good already.
  int32_t Valor(uint32_t tomadas, int pos, int top, int combo, int32_t alfa) {
    const uint64_t clave = Clave(tomadas, pos, top, combo);
    if (const auto* m = memo_.Buscar(clave); m && (m->exacto || m->valor <= alfa)) return m->valor;
    ++estados_;
    const int torres = std::popcount(tomadas & kPicos);
    int32_t mejor = 0;
    int8_t jugada = kSinJugada;
    // Table cards first, the peak tops before the rest: the good lines come
    // early and the bound closes more of the others.
    for (int orden = 0; orden < 2; ++orden)
      for (int s = orden == 0 ? 0 : 3; s < (orden == 0 ? 3 : 28); ++s) {
        if (!Abierta(tomadas, s) || !reglas::Encaja(e_.mesa[s], top)) continue;
        const int c = combos_ ? combo + 1 : 0;
        int32_t gano = reglas::kPtosCarta + (combos_ ? reglas::BonusCombo(c) : 0);
        const uint32_t nuevas = tomadas | (1u << s);
        int32_t v;
        if (reglas::EsPicoSuperior(s)) {
          gano += torre_[torres - torresAntes_];
          if (torres + 1 >= reglas::kTorres) {
            v = gano + Cierre(pos);
            if (v > mejor) mejor = v, jugada = static_cast<int8_t>(s);
            continue;
          }
        }
        const int32_t umbral = std::max(alfa, mejor);
        if (gano + Cota(nuevas, e_.mesa[s], c, torres + reglas::EsPicoSuperior(s), pos) <= umbral)
          continue;
        v = gano + Valor(nuevas, pos, e_.mesa[s], c, umbral - gano);
        if (v > mejor) mejor = v, jugada = static_cast<int8_t>(s);
      }
    if (pos < static_cast<int>(e_.mazo.size()) &&
        Cota(tomadas, e_.mazo[static_cast<size_t>(pos)], 0, torres, pos + 1) > std::max(alfa, mejor)) {
      const int32_t v = Valor(tomadas, pos + 1, e_.mazo[static_cast<size_t>(pos)], 0, std::max(alfa, mejor));
      if (v > mejor || jugada == kSinJugada) mejor = v, jugada = kJugadaMazo;
    }
    // At or below `alfa` the branches cut may hold up to `alfa`: that is all
    // that is known, and all that is kept.
    if (mejor <= alfa) mejor = alfa;
    memo_.Poner(clave, mejor, jugada, mejor > alfa);
    return mejor;
  }

  // The line the values lead along from the given position.
  std::vector<Toque> Linea() {
    std::vector<Toque> l;
    uint32_t tomadas = e_.tomadas;
    int pos = e_.posMazo, top = e_.top, combo = e_.combo;
    for (;;) {
      const auto* m = memo_.Buscar(Clave(tomadas, pos, top, combo));
      if (!m || m->jugada == kSinJugada) break;
      if (m->jugada == kJugadaMazo) {
        l.push_back({-1});
        top = e_.mazo[static_cast<size_t>(pos++)];
        combo = 0;
        continue;
      }
      const int s = m->jugada;
      l.push_back({s});
      tomadas |= 1u << s;
      top = e_.mesa[static_cast<size_t>(s)];
      combo = combos_ ? combo + 1 : 0;
      if ((tomadas & kPicos) == kPicos) break;
    }
    return l;
  }

  uint64_t Estados() const { return estados_; }
  void TorresAntes(int t) { torresAntes_ = t; }

 private:
  static uint64_t Clave(uint32_t tomadas, int pos, int top, int combo) {
    return uint64_t{tomadas} | uint64_t(pos) << 28 | uint64_t(top) << 34 | uint64_t(combo) << 38;
  }
  bool Abierta(uint32_t tomadas, int s) const {
    return !(tomadas >> s & 1u) && (tomadas & g_.hijos[static_cast<size_t>(s)]) == g_.hijos[static_cast<size_t>(s)];
  }
  // What clearing the stage adds once the third tower is in: the perfect
  // bonus, the stock bonus and the time bonus.
  int32_t Cierre(int pos) const {
    return kLimpia + (e_.perfect ? reglas::kBonusPerfect : 0) +
           reglas::BonusMazo(static_cast<int32_t>(e_.mazo.size()) - pos) + e_.bonusTiempo;
  }
  // The longest the run going on can still grow: its cards alternate in
  // parity, starting with the other one than the top's.
  int EnRacha(uint32_t tomadas, int top) const {
    const uint32_t quedan = ~tomadas & kTodas;
    const int restantes = std::popcount(quedan);
    const int otra = std::popcount(quedan & (top % 2 ? ~impares_ : impares_));
    return std::min({restantes, 2 * otra, 2 * (restantes - otra) + 1});
  }
  // No line from here earns more: every card left that can still be played
  // played, every tower left taken. A play always changes the top's parity, so
  // a run holds as many cards of one parity as of the other, give or take one:
  // that caps the run going on and every later one, and with the stock spent
  // the run going on is all that is left. A clear needs a draw for each run
  // beyond what that allows; those draws cost their stock bonus, and may be
  // more than the stock holds: then no line from here clears the stage.
  int32_t Cota(uint32_t tomadas, int top, int combo, int torres, int pos) const {
    const uint32_t quedan = ~tomadas & kTodas;
    const int restantes = std::popcount(quedan);
    const int otra = std::popcount(quedan & (top % 2 ? ~impares_ : impares_));  // first card of a run
    const int misma = restantes - otra;
    const int draws = otra >= misma ? std::max(0, otra - misma - 1) : misma - otra;
    const bool hayMazo = pos < static_cast<int>(e_.mazo.size());
    const int enRacha = EnRacha(tomadas, top);
    const int jugables = hayMazo ? restantes : enRacha;
    int32_t c = reglas::kPtosCarta * jugables;
    if (combos_) c += CotaCombos(combo, enRacha, jugables, 2 * std::min(otra, misma) + 1);
    for (int t = torres; t < reglas::kTorres; ++t) c += torre_[t - torresAntes_];
    if (pos + draws > static_cast<int>(e_.mazo.size())) return c;
    return c + Cierre(pos + draws);
  }
  // The most combo bonus `jugables` cards can earn: up to `enRacha` of them
  // going on from `combo`, the rest in later runs from nothing, none longer
  // than `largo`. The bonus grows with the run, so longer runs earn more:
  // the run going on at its longest, the later ones as long as they go, and
  // never more than all of them in the run going on.
  static int32_t CotaCombos(int combo, int enRacha, int jugables, int largo) {
    const int32_t todasEnUna = Racha(combo + jugables) - Racha(combo);
    if (jugables == enRacha) return todasEnUna;
    const int32_t luego = (jugables / largo) * Racha(largo) + Racha(jugables % largo);
    return std::min(todasEnUna, Racha(combo + enRacha) - Racha(combo) + luego);
  }

  const Grafo& g_;
  const Etapa& e_;
  bool combos_ = false;
  uint32_t impares_ = 0;  // bit s set: slot s holds an odd value
  int torresAntes_ = 0;
  std::array<int32_t, 4> torre_{};  // torre_[k]: the (k+1)-th tower taken from the given position
  Memo& memo_ = MemoDelHilo();
  uint64_t estados_ = 0;
};

}  // namespace

Solucion Resolver(const Grafo& g, const Etapa& e) {
  Solucion s;
  if ((e.tomadas & kPicos) == kPicos) return s;
  Busqueda b(g, e);
  // Towers are counted from the ones already in the position, not from the
  // peak tops missing from it.
  b.TorresAntes(std::popcount(e.tomadas & kPicos));
  const int32_t v = b.Valor(e.tomadas & kTodas, e.posMazo, e.top, e.combo, -1);
  s.limpiable = v >= kLimpia;
  s.puntos = s.limpiable ? v - kLimpia : v;
  s.linea = b.Linea();
  s.estados = b.Estados();
  return s;
}

Etapa EtapaDeSemilla(int tipoJuego, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<eng::Vec2> m = reparto::MasterCartas();
  reparto::Barajar(m, rng);
  Etapa e;
  e.tipoJuego = tipoJuego;
  for (size_t s = 0; s < 28; ++s) e.mesa[s] = static_cast<int8_t>(m[s].x);
  e.top = static_cast<int>(m[28].x);
  for (size_t i = 29; i < m.size(); ++i) e.mazo.push_back(static_cast<int8_t>(m[i].x));
  e.ptosTorre = reglas::kPtosTorreBase;
  e.bonusTiempo = cuenta_reloj::BonusTiempo(tipoJuego, 1, cuenta_reloj::TiempoStage(tipoJuego, 1, 0, 0));
  return e;
}

std::string Guion(const std::vector<Toque>& linea) {
  std::string g;
  for (const Toque& t : linea) g += t.Mazo() ? "tap stock\n" : "tap slot " + std::to_string(t.slot) + "\n";
  return g;
}

std::string Informe(const Solucion& s, int32_t puntosAntes) {
  std::ostringstream o;
  o << "clearable: " << (s.limpiable ? "yes" : "no") << "\n";
  o << "best score: " << puntosAntes + s.puntos << "\n";
  o << "touches: " << s.linea.size() << "\n";
  o << Guion(s.linea);
  return o.str();
}

}  // namespace solver
