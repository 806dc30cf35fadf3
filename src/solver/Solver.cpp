#include "solver/Solver.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>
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
  void Poner(uint64_t clave, int32_t valor, bool exacto) {
    if (2 * (usadas_ + 1) > tabla_.size()) Crecer();
    size_t i = Hueco(clave);
    while (tabla_[i].gen == gen_ && tabla_[i].clave != clave) i = (i + 1) & (tabla_.size() - 1);
    if (tabla_[i].gen != gen_) ++usadas_;
    tabla_[i] = {clave, valor, gen_, exacto};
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
      if (e.gen == gen_) Poner(e.clave, e.valor, e.exacto);
  }
  std::vector<Entrada> tabla_ = std::vector<Entrada>(kInicial);
  size_t usadas_ = 0;
  uint16_t gen_ = 0;
};

// Positions inside a run, valued: a small table that stays in the CPU's
// cache, each position in one place, the newest kept. Losing one costs only
// its search again. A run's positions are many and short-lived; the ones
// right after a draw, few and met again and again, go to Memo.
class Cache {
 public:
  struct Entrada {
    uint64_t clave = 0;
    int32_t valor = 0;
    uint16_t gen = 0;
    bool exacto = true;
  };

  void Limpiar() {
    if (++gen_ == 0) {
      std::fill(tabla_.begin(), tabla_.end(), Entrada{});
      gen_ = 1;
    }
  }
  const Entrada* Buscar(uint64_t clave) const {
    const Entrada& e = tabla_[Hueco(clave)];
    return e.gen == gen_ && e.clave == clave ? &e : nullptr;
  }
  void Poner(uint64_t clave, int32_t valor, bool exacto) { tabla_[Hueco(clave)] = {clave, valor, gen_, exacto}; }

 private:
  static constexpr size_t kTam = 1 << 16;
  static size_t Hueco(uint64_t k) { return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 40) & (kTam - 1); }
  std::vector<Entrada> tabla_ = std::vector<Entrada>(kTam);
  uint16_t gen_ = 0;
};

Cache& CacheDelHilo() {
  thread_local Cache c;
  return c;
}

// The cards of a set of slots. Counted in place: without a CPU-specific
// build std::popcount is a library call, and the bounds count on every move.
constexpr int Cuenta(uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((x * 0x01010101u) >> 24);
}
static_assert(Cuenta(0) == 0 && Cuenta(0xFFFFFFFFu) == 32 && Cuenta(0x0FFFFFFFu) == 28 && Cuenta(0x80000001u) == 2);

// The combo bonus of a run of `n` cards from nothing.
constexpr int32_t Racha(int n) { return n <= 3 ? 0 : 15 * (n - 3) * (n - 2); }
static_assert(Racha(6) == reglas::BonusCombo(4) + reglas::BonusCombo(5) + reglas::BonusCombo(6));

// Every set of empty slots the layout allows (a card goes only once the cards
// on it are gone), numbered, with the set each open card leads to. The layout
// is the same for every solve, so a thread builds this once.
class Ideales {
 public:
  static constexpr size_t kMaximo = 1 << 18;  // past this the layout is not one of ours: go without

  explicit Ideales(const Grafo& g) : hijos_(g.hijos) {
    std::unordered_map<uint32_t, int32_t> indice;
    conjuntos_.push_back(0);
    indice.emplace(0u, 0);
    for (size_t i = 0; i < conjuntos_.size(); ++i) {
      const uint32_t t = conjuntos_[i];
      std::array<int32_t, 28> tras;
      tras.fill(-1);
      uint32_t abiertas = 0;
      for (size_t s = 0; s < 28; ++s) {
        if (t >> s & 1u || (t & g.hijos[s]) != g.hijos[s]) continue;
        abiertas |= 1u << s;
        const uint32_t u = t | 1u << s;
        auto [it, nuevo] = indice.emplace(u, static_cast<int32_t>(conjuntos_.size()));
        if (nuevo) {
          if (conjuntos_.size() >= kMaximo) {
            conjuntos_.clear();
            return;
          }
          conjuntos_.push_back(u);
        }
        tras[s] = it->second;
      }
      tras_.push_back(tras);
      abiertas_.push_back(abiertas);
    }
    indice_ = std::move(indice);
  }
  bool Valido() const { return !conjuntos_.empty(); }
  bool DelGrafo(const Grafo& g) const { return g.hijos == hijos_; }
  size_t Tam() const { return conjuntos_.size(); }
  int32_t Indice(uint32_t t) const {
    const auto it = indice_.find(t);
    return it == indice_.end() ? -1 : it->second;
  }
  int32_t Tras(int32_t i, int s) const { return tras_[static_cast<size_t>(i)][static_cast<size_t>(s)]; }
  uint32_t Abiertas(int32_t i) const { return abiertas_[static_cast<size_t>(i)]; }
  uint32_t Conjunto(int32_t i) const { return conjuntos_[static_cast<size_t>(i)]; }

 private:
  std::array<uint32_t, 28> hijos_;
  std::vector<uint32_t> conjuntos_;  // by number; a set comes after the sets it grows from
  std::vector<std::array<int32_t, 28>> tras_;
  std::vector<uint32_t> abiertas_;
  std::unordered_map<uint32_t, int32_t> indice_;
};

const Ideales& IdealesDe(const Grafo& g) {
  thread_local std::unique_ptr<Ideales> i;
  if (!i || !i->DelGrafo(g)) i = std::make_unique<Ideales>(g);
  return *i;
}

Memo& MemoDelHilo() {
  thread_local Memo m;
  return m;
}

class Busqueda {
 public:
  Busqueda(const Grafo& g, const Etapa& e) : g_(g), e_(e) {
    combos_ = reglas::HayCombos(e.tipoJuego);
    for (size_t s = 0; s < 28; ++s) {
      if (e.mesa[s] % 2) impares_ |= 1u << s;
      if (e.mesa[s] >= 1 && e.mesa[s] <= 10) deValor_[static_cast<size_t>(e.mesa[s])] |= 1u << s;
    }
    for (size_t t = 0; t < vecinas_.size(); ++t)
      for (size_t s = 0; s < 28; ++s)
        if (reglas::Encaja(e.mesa[s], static_cast<int>(t))) vecinas_[t] |= 1u << s;
    enMazo_.assign(e.mazo.size() + 1, {});
    for (size_t p = 0; p < e.mazo.size(); ++p) {
      enMazo_[p + 1] = enMazo_[p];
      ++enMazo_[p + 1][static_cast<size_t>(std::clamp<int>(e.mazo[p], 0, 10))];
    }
    int32_t t = e.ptosTorre;
    for (int k = 0; k < 4; ++k) {
      torre_[k] = t = reglas::SiguienteTorre(t);
    }
    memo_.Limpiar();
    cache_.Limpiar();
    if (ideales_.Valido()) Largos();

  }

  // The best value from a position: the points still to earn, plus kLimpia
  // when the line clears the stage. A value at or below `alfa` is only an
  // upper bound (the caller has something at least as good already), as
  // tight as the search found it, so that the table can answer later asks
  // with a lower `alfa` too.
  // `robada`: the position right after a draw, kept in the lasting table.
  int32_t Valor(uint32_t tomadas, int32_t id, int pos, int top, int combo, int32_t alfa, bool robada) {
    const uint64_t clave = Clave(tomadas, pos, top, combo);
    if (robada) {
      if (const auto* m = memo_.Buscar(clave); m && (m->exacto || m->valor <= alfa)) return m->valor;
    } else if (const auto* m = cache_.Buscar(clave); m && (m->exacto || m->valor <= alfa)) {
      return m->valor;
    }
    ++estados_;
    const int torres = Cuenta(tomadas & kPicos);
    int32_t mejor = 0;
    int32_t cerca = 0;  // the most a branch cut could hold
    // Table cards first, the peak tops (slots 0 to 2) before the rest: the
    // good lines come early and the bound closes more of the others.
    const int c = combos_ ? combo + 1 : 0;
    for (uint32_t quedan = Candidatas(tomadas, top); quedan; quedan &= quedan - 1) {
      const int s = std::countr_zero(quedan);
      if (!Abierta(tomadas, s)) continue;
      const int32_t gano = Gano(s, c, torres);
      const uint32_t nuevas = tomadas | (1u << s);
      if (Cierra(nuevas)) {
        mejor = std::max(mejor, gano + Cierre(pos));
        continue;
      }
      const int32_t hijo = Tras(id, s);
      const int32_t umbral = std::max(alfa, mejor);
      const int32_t cota =
          gano + Cota(nuevas, hijo, e_.mesa[s], c, torres + reglas::EsPicoSuperior(s), pos, umbral - gano);
      if (cota <= umbral) {
        cerca = std::max(cerca, cota);
        continue;
      }
      mejor = std::max(mejor, gano + Valor(nuevas, hijo, pos, e_.mesa[s], c, umbral - gano, false));
    }
    if (pos < static_cast<int>(e_.mazo.size())) {
      const int32_t umbral = std::max(alfa, mejor);
      const int32_t cota = Cota(tomadas, id, e_.mazo[static_cast<size_t>(pos)], 0, torres, pos + 1, umbral);
      if (cota > umbral)
        mejor = std::max(mejor, Valor(tomadas, id, pos + 1, e_.mazo[static_cast<size_t>(pos)], 0, umbral, true));
      else
        cerca = std::max(cerca, cota);
    }
    // At or below `alfa` the value is only known not to pass the best the
    // branches may hold: the bounds of those cut and the upper bounds those
    // searched gave back. Above it, it is exact: a branch cut or given back
    // as a bound holds no more than what an exact branch already earns.
    if (mejor <= alfa) mejor = std::max(mejor, cerca);
    if (robada)
      memo_.Poner(clave, mejor, mejor > alfa);
    else
      cache_.Poner(clave, mejor, mejor > alfa);
    return mejor;
  }

  // The line that earns `valor` from the given position: at each position
  // the first touch whose branch is worth the rest, asked of the search with
  // a window just under it (cheap: the tables hold most of it).
  std::vector<Toque> Linea(int32_t valor) {
    std::vector<Toque> l;
    uint32_t tomadas = e_.tomadas;
    int32_t id = Id(tomadas);
    int pos = e_.posMazo, top = e_.top, combo = e_.combo;
    while ((tomadas & kPicos) != kPicos) {
      const int torres = Cuenta(tomadas & kPicos);
      int elegida = kSinJugada;
      for (int orden = 0; orden < 2 && elegida == kSinJugada; ++orden)
        for (int s = orden == 0 ? 0 : 3; s < (orden == 0 ? 3 : 28) && elegida == kSinJugada; ++s) {
          if (!Abierta(tomadas, s) || !reglas::Encaja(e_.mesa[s], top)) continue;
          const int c = combos_ ? combo + 1 : 0;
          const int32_t resto = valor - Gano(s, c, torres);
          const uint32_t nuevas = tomadas | (1u << s);
          if (Cierra(nuevas) ? Cierre(pos) == resto : Valor(nuevas, Tras(id, s), pos, e_.mesa[s], c, resto - 1, false) == resto) {
            elegida = s;
            valor = resto;
          }
        }
      if (elegida == kSinJugada && pos < static_cast<int>(e_.mazo.size()) &&
          Valor(tomadas, id, pos + 1, e_.mazo[static_cast<size_t>(pos)], 0, valor - 1, true) == valor)
        elegida = kJugadaMazo;
      if (elegida == kSinJugada) break;
      l.push_back({elegida});
      if (elegida == kJugadaMazo) {
        top = e_.mazo[static_cast<size_t>(pos++)];
        combo = 0;
      } else {
        tomadas |= 1u << elegida;
        id = Tras(id, elegida);
        top = e_.mesa[static_cast<size_t>(elegida)];
        combo = combos_ ? combo + 1 : 0;
      }
    }
    return l;
  }

  uint64_t Estados() const { return estados_; }
  int32_t Id(uint32_t tomadas) const { return ideales_.Valido() ? ideales_.Indice(tomadas) : -1; }
  void TorresAntes(int t) { torresAntes_ = t; }

 private:
  // What playing slot `s` earns as the `c`-th card of its run, with `torres`
  // peak tops taken before it.
  int32_t Gano(int s, int c, int torres) const {
    return reglas::kPtosCarta + (combos_ ? reglas::BonusCombo(c) : 0) +
           (reglas::EsPicoSuperior(s) ? torre_[torres - torresAntes_] : 0);
  }
  static bool Cierra(uint32_t tomadas) { return (tomadas & kPicos) == kPicos; }
  static uint64_t Clave(uint32_t tomadas, int pos, int top, int combo) {
    return uint64_t{tomadas} | uint64_t(pos) << 28 | uint64_t(top) << 34 | uint64_t(combo) << 38;
  }
  // The slots not taken whose card goes on `top`.
  uint32_t Candidatas(uint32_t tomadas, int top) const {
    return top >= 0 && top < 16 ? vecinas_[static_cast<size_t>(top)] & ~tomadas : 0;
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
  // parity, starting with the other one than the top's (`otra` of the cards
  // left, `misma` the rest).
  static int EnRacha(int otra, int misma) { return std::min({otra + misma, 2 * otra, 2 * misma + 1}); }
  // The fewest runs that can play every card left, the run going on (from
  // the top) counted. A run steps one value up or down at each card, so its
  // cards form a walk along the values 0 to 10: a walk through value v meets
  // its neighbours at most twice for each card of v it plays, once less where
  // the walk begins. A walk of n cards has n - 1 such steps, so the fewest
  // walks are the cards less the most steps the values allow; the most is
  // taken greedily from value 0 up. A value without cards parts the walks.
  static int Rachas(const std::array<int, 12>& cartas, size_t top) {
    std::array<int, 12> cap{};
    for (size_t v = 1; v <= 10; ++v) cap[v] = 2 * cartas[v];
    cap[top] += 1;  // the top: 2 for its card, 1 less as a run begins there
    int rachas = 0, n = 0, pasos = 0, previo = 0;
    for (size_t v = 0; v <= 10; ++v) {
      if (cap[v] == 0) {
        if (n) rachas += std::max(1, n - pasos);
        n = pasos = previo = 0;
        continue;
      }
      n += (cap[v] + 1) / 2;
      const int paso = std::min(cap[v] - previo, cap[v + 1]);
      pasos += paso;
      previo = paso;
    }
    if (n) rachas += std::max(1, n - pasos);
    return rachas;
  }
  // Whether every card left fits in runs that each begin at one of `tops`
  // (counts by value), as a clear with those draws needs: the walks of the
  // runs then take one step for each card, and every stretch of values
  // between two values without cards needs a top of its own.
  static bool Caben(const std::array<int, 12>& cartas, const std::array<int, 12>& tops) {
    int n = 0, pasos = 0, previo = 0, inicios = 0;
    for (size_t v = 0; v <= 10; ++v) {
      const int cap = 2 * cartas[v] + tops[v];
      if (cap == 0) {
        if (n > 0 && (inicios == 0 || pasos < n)) return false;
        n = pasos = previo = inicios = 0;
        continue;
      }
      n += cartas[v];
      inicios += tops[v];
      const int paso = std::min(cap - previo, 2 * cartas[v + 1] + tops[v + 1]);
      pasos += paso;
      previo = paso;
    }
    return n == 0 || (inicios > 0 && pasos >= n);
  }
  // No line from here earns more: every card left that can still be played
  // played, every tower left taken. A clear needs a draw for each run beyond
  // the one going on, and the draws cost their stock bonus; with fewer draws
  // left than that, a card for each run missing stays on the table. A play
  // always changes the top's parity, so a run holds as many cards of one
  // parity as of the other, give or take one: that caps the run going on and
  // every later one for the combos, and with the stock spent the run going on
  // is all that is left. Only whether the bound beats `umbral` matters: the
  // runs are checked against the very stock cards drawn only for the most
  // draws a clear can take and still beat it, and the bound given back is
  // then what a clear with more draws would earn.
  int32_t Cota(uint32_t tomadas, int32_t id, int top, int combo, int torres, int pos, int32_t umbral) const {
    const uint32_t quedan = ~tomadas & kTodas;
    const int restantes = Cuenta(quedan);
    const int otra = Cuenta(quedan & (top % 2 ? ~impares_ : impares_));  // first card of a run
    const int misma = restantes - otra;
    const int mazo = static_cast<int>(e_.mazo.size()) - pos;
    // The parity alone asks for this many draws; the runs by value, below,
    // often for more.
    int draws = otra >= misma ? std::max(0, otra - misma - 1) : misma - otra;
    const int enRacha = std::min(EnRacha(otra, misma), LargoRacha(id, top));
    const int largo = std::min(2 * std::min(otra, misma) + 1, LargoLuego(id));
    // No run is longer than the layout lets it be: the one going on takes at
    // most `enRacha` cards, each later one `largo`.
    const int fuera = restantes - enRacha;
    if (fuera > 0) draws = std::max(draws, largo > 0 ? (fuera + largo - 1) / largo : mazo + 1);
    draws = std::max(draws, std::min(RobosMinimos(id, top), mazo + 1));
    const int alcance = std::min(restantes, enRacha + mazo * largo);
    int jugables = std::min(alcance, mazo > 0 ? restantes - std::max(0, draws - mazo) : std::min(enRacha, restantes - draws));
    int32_t c = 0;
    for (int t = torres; t < reglas::kTorres; ++t) c += torre_[t - torresAntes_];
    const auto Puntos = [&] {
      int32_t p = c + reglas::kPtosCarta * jugables;
      if (combos_) p += CotaCombos(combo, enRacha, jugables, largo, mazo);
      return p;
    };
    int32_t sin = Puntos();  // the most without a clear
    if (draws > mazo || sin + Cierre(pos + draws) <= umbral) return draws > mazo ? sin : sin + Cierre(pos + draws);
    std::array<int, 12> cartas{};
    for (size_t v = 1; v <= 10; ++v) cartas[v] = Cuenta(quedan & deValor_[v]);
    const auto t = static_cast<size_t>(std::clamp(top, 0, 10));
    draws = std::max(draws, Rachas(cartas, t) - 1);
    jugables = std::min(alcance, mazo > 0 ? restantes - std::max(0, draws - mazo) : std::min(enRacha, restantes - draws));
    sin = Puntos();
    if (draws > mazo) return sin;
    const int32_t limpia = sin + Cierre(pos + draws);
    if (limpia <= umbral || sin > umbral) return limpia;
    // The clear beats `umbral` with up to `hasta` draws.
    const int hasta = std::min(mazo, draws + (limpia - umbral - 1) / reglas::kPtosCartaMazo);
    std::array<int, 12> tops{};
    for (size_t v = 1; v <= 10; ++v)
      tops[v] = enMazo_[static_cast<size_t>(pos + hasta)][v] - enMazo_[static_cast<size_t>(pos)][v];
    tops[t] += 1;
    if (Caben(cartas, tops)) return limpia;
    // A clear needs more draws than `hasta`: the most it earns then.
    return hasta < mazo ? std::max(sin, limpia - reglas::kPtosCartaMazo * (hasta + 1 - draws)) : sin;
  }
  // The most combo bonus `jugables` cards can earn: some of them, up to
  // `enRacha`, going on from `combo`, the rest in up to `runs` later runs
  // from nothing, none longer than `largo`. The bonus grows faster than the
  // run, so for a given share of the run going on the later runs are best as
  // long as they go; over the shares, the total is convex between the
  // points where the later runs' last one is empty or full, so the most is
  // at one of those or at the ends.
  static int32_t CotaCombos(int combo, int enRacha, int jugables, int largo, int runs) {
    const int hasta = std::min(enRacha, jugables);
    if (largo <= 3 || runs <= 0) return Racha(combo + hasta) - Racha(combo);
    const auto Luego = [&](int n) {
      const int llenas = n / largo;
      return llenas >= runs ? runs * Racha(largo) : llenas * Racha(largo) + Racha(n % largo);
    };
    const auto Con = [&](int k) { return Racha(combo + k) - Racha(combo) + Luego(jugables - k); };
    int32_t mejor = std::max(Con(0), Con(hasta));
    for (int n = 0; n <= jugables; n += largo) {
      // later runs of `n` cards, every one full; or the last one just short
      if (const int k = jugables - n; k <= hasta) mejor = std::max(mejor, Con(k));
      if (const int k = jugables - n - largo + 1; k >= 0 && k <= hasta) mejor = std::max(mejor, Con(k));
    }
    return mejor;
  }

  int32_t Tras(int32_t id, int s) const { return id < 0 ? -1 : ideales_.Tras(id, s); }
  // The longest run from the slots `id` with `top` on the waste, and the
  // longest any later run can be, whatever is taken before it: both from the
  // layout and the cards, worked out once per solve, every set after the
  // sets it grows into.
  int LargoRacha(int32_t id, int top) const {
    return id < 0 ? 28 : largo_[static_cast<size_t>(id) * 11 + static_cast<size_t>(std::clamp(top, 0, 10))];
  }
  int LargoLuego(int32_t id) const { return id < 0 ? 28 : luego_[static_cast<size_t>(id)]; }
  void Largos() {
    const size_t n = ideales_.Tam();
    largo_.assign(n * 11, 0);
    luego_.assign(n, 0);
    robos_.assign(n * 11, 0);
    for (size_t i = n; i-- > 0;) {
      const auto id = static_cast<int32_t>(i);
      std::array<int8_t, 12> l{};
      int8_t mas = 0;
      for (uint32_t q = ideales_.Abiertas(id); q; q &= q - 1) {
        const int s = std::countr_zero(q);
        const auto h = static_cast<size_t>(ideales_.Tras(id, s));
        const auto v = static_cast<size_t>(std::clamp<int>(e_.mesa[static_cast<size_t>(s)], 1, 10));
        const auto x = static_cast<int8_t>(1 + largo_[h * 11 + v]);
        l[v - 1] = std::max(l[v - 1], x);
        l[v + 1] = std::max(l[v + 1], x);
        mas = std::max({mas, x, luego_[h]});
      }
      std::copy_n(l.begin(), 11, largo_.begin() + static_cast<std::ptrdiff_t>(i * 11));
      luego_[i] = mas;
      // The fewest draws a clear still needs if every draw turned up the
      // best card for it: the run going on ends at a set from which the
      // fewest is known, or one more draw starts another.
      std::array<int8_t, 12> x;
      x.fill(kSinCierre);
      int8_t nueva = kSinCierre;
      if (ideales_.Abiertas(id) == 0) nueva = 0;  // everything taken
      for (uint32_t q = ideales_.Abiertas(id); q; q &= q - 1) {
        const int s = std::countr_zero(q);
        const auto h = static_cast<size_t>(ideales_.Tras(id, s));
        const auto v = static_cast<size_t>(std::clamp<int>(e_.mesa[static_cast<size_t>(s)], 1, 10));
        const int8_t r = robos_[h * 11 + v];
        x[v - 1] = std::min(x[v - 1], r);
        x[v + 1] = std::min(x[v + 1], r);
        nueva = std::min(nueva, r);
      }
      for (size_t t = 0; t <= 10; ++t)
        robos_[i * 11 + t] = ideales_.Abiertas(id) == 0 ? 0 : std::min<int8_t>(x[t], static_cast<int8_t>(std::min(nueva + 1, int{kSinCierre})));
    }
  }
  static constexpr int8_t kSinCierre = 100;
  int RobosMinimos(int32_t id, int top) const {
    return id < 0 ? 0 : robos_[static_cast<size_t>(id) * 11 + static_cast<size_t>(std::clamp(top, 0, 10))];
  }

  const Grafo& g_;
  const Etapa& e_;
  const Ideales& ideales_ = IdealesDe(g_);
  std::vector<int8_t> largo_;
  std::vector<int8_t> luego_;
  std::vector<int8_t> robos_;
  bool combos_ = false;
  uint32_t impares_ = 0;  // bit s set: slot s holds an odd value
  std::array<uint32_t, 16> vecinas_{};  // vecinas_[t] bit s set: slot s's card goes on a top of t
  std::array<uint32_t, 12> deValor_{};  // deValor_[v] bit s set: slot s holds value v
  std::vector<std::array<int8_t, 12>> enMazo_;  // enMazo_[p][v]: cards of value v among the first p drawn
  int torresAntes_ = 0;
  std::array<int32_t, 4> torre_{};  // torre_[k]: the (k+1)-th tower taken from the given position
  Memo& memo_ = MemoDelHilo();
  Cache& cache_ = CacheDelHilo();
  uint64_t estados_ = 0;
 public:
};

}  // namespace

Solucion Resolver(const Grafo& g, const Etapa& e) {
  Solucion s;
  if ((e.tomadas & kPicos) == kPicos) return s;
  Busqueda b(g, e);
  // Towers are counted from the ones already in the position, not from the
  // peak tops missing from it.
  b.TorresAntes(Cuenta(e.tomadas & kPicos));
  const int32_t v = b.Valor(e.tomadas & kTodas, b.Id(e.tomadas & kTodas), e.posMazo, e.top, e.combo, -1, false);
  s.limpiable = v >= kLimpia;
  s.puntos = s.limpiable ? v - kLimpia : v;
  s.linea = b.Linea(v);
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
