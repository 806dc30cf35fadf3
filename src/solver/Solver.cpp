#include "solver/Solver.h"

#include <algorithm>
#include <bit>
#include <sstream>
#include <stdexcept>

#include "rules/CuentaReloj.h"
#include "rules/Reglas.h"
#include "solver/Conjuntos.h"
#include "solver/Tabla.h"

namespace solver {

namespace {

constexpr int8_t kJugadaMazo = -1;

// A position valued, in either table of positions.
struct Entrada {
  uint64_t clave = 0;
  int32_t valor = 0;
  uint16_t gen = 0;    // the solve that wrote it; another's is free
  bool exacto = true;  // false: the value is only an upper bound
};

// A new solve's stamp for a table, which frees its entries without clearing
// them; when the stamps wrap it is cleared for real, once.
void Estrenar(uint16_t& gen, std::vector<Entrada>& tabla) {
  if (++gen == 0) {
    std::fill(tabla.begin(), tabla.end(), Entrada{});
    gen = 1;
  }
}

// Positions already valued: open addressing on the packed position. One
// table per thread serves solve after solve, and keeps the size the largest
// solve needed.
class Memo {
 public:
  void Limpiar() {
    Estrenar(gen_, tabla_);
    usadas_ = 0;
  }
  const Entrada* Buscar(uint64_t clave) const {
    for (size_t i = Hueco(clave);; i = (i + 1) & (tabla_.size() - 1)) {
      if (tabla_[i].gen != gen_) return nullptr;
      if (tabla_[i].clave == clave) return &tabla_[i];
    }
  }
  void Traer(uint64_t clave) const { __builtin_prefetch(&tabla_[Hueco(clave)]); }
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
  void Limpiar() { Estrenar(gen_, tabla_); }
  const Entrada* Buscar(uint64_t clave) const {
    const Entrada& e = tabla_[Hueco(clave)];
    return e.gen == gen_ && e.clave == clave ? &e : nullptr;
  }
  void Poner(uint64_t clave, int32_t valor, bool exacto) {
    tabla_[Hueco(clave)] = {clave, valor, gen_, exacto};
  }
  void Traer(uint64_t clave) const { __builtin_prefetch(&tabla_[Hueco(clave)]); }

 private:
  static constexpr size_t kTam = 1 << 16;
  static size_t Hueco(uint64_t k) {
    return static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 40) & (kTam - 1);
  }
  std::vector<Entrada> tabla_ = std::vector<Entrada>(kTam);
  uint16_t gen_ = 0;
};

Cache& CacheDelHilo() {
  thread_local Cache c;
  return c;
}

Memo& MemoDelHilo() {
  thread_local Memo m;
  return m;
}

// The combo bonus of a run of `n` cards from nothing.
constexpr int32_t Racha(int n) { return n <= 3 ? 0 : 15 * (n - 3) * (n - 2); }
static_assert(Racha(6) == reglas::BonusCombo(4) + reglas::BonusCombo(5) + reglas::BonusCombo(6));

// kEnRachas[l][n]: the most combo bonus n cards earn in runs from nothing
// none longer than l: as many runs of l as they fill, then the rest in one.
constexpr auto kEnRachas = [] {
  std::array<std::array<int32_t, 29>, 29> t{};
  for (int l = 1; l <= 28; ++l)
    for (int n = 0; n <= 28; ++n)
      t[static_cast<size_t>(l)][static_cast<size_t>(n)] = (n / l) * Racha(l) + Racha(n % l);
  return t;
}();

// How long runs can be, from the layout and the cards: for every set the
// position given can reach, the longest run from it with each top, and the
// longest any run can be from it or from any set after it.
class Largos {
 public:
  Largos(const Conjuntos& c, const Etapa& e) {
    const size_t n = c.Tam();
    de_.assign(n, {});
    uint32_t impares = 0;
    for (size_t s = 0; s < 28; ++s)
      if (e.mesa[s] % 2) impares |= 1u << s;
    const uint32_t raiz = e.tomadas & kTodas;
    for (size_t i = n; i-- > static_cast<size_t>(c.Nivel(Cuenta(raiz)));) {
      const auto id = static_cast<int32_t>(i);
      if ((c.Conjunto(id) & raiz) != raiz) continue;
      std::array<int8_t, kTops + 1> l{};
      int8_t mas = 0;
      for (uint32_t q = c.Abiertas(id); q; q &= q - 1) {
        const int s = std::countr_zero(q);
        const Conjunto& h = de_[static_cast<size_t>(c.Tras(id, s))];
        const size_t v = static_cast<uint8_t>(e.mesa[static_cast<size_t>(s)]);
        const auto x = static_cast<int8_t>(1 + h.ahora[v]);
        l[v - 1] = std::max(l[v - 1], x);
        l[v + 1] = std::max(l[v + 1], x);
        mas = std::max({mas, x, h.luego});
      }
      Conjunto& d = de_[i];
      std::copy_n(l.begin(), kTops, d.ahora.begin());
      d.luego = mas;
      d.impares = static_cast<int8_t>(Cuenta(~c.Conjunto(id) & kTodas & impares));
    }
  }
  int Ahora(int32_t id, int top) const {
    return de_[static_cast<size_t>(id)].ahora[static_cast<size_t>(top)];
  }
  int Luego(int32_t id) const { return de_[static_cast<size_t>(id)].luego; }
  // The cards of odd value still on the table.
  int Impares(int32_t id) const { return de_[static_cast<size_t>(id)].impares; }
  void Traer(int32_t id) const { __builtin_prefetch(&de_[static_cast<size_t>(id)]); }

 private:
  static constexpr size_t kTops = 11;  // tops 0 to 10
  // What a set's bounds read, together: one cache line for all of it.
  struct alignas(16) Conjunto {
    std::array<int8_t, kTops> ahora{};
    int8_t luego = 0;
    int8_t impares = 0;
  };
  std::vector<Conjunto> de_;
};

// The search for the game types with combos. A line's value is its points
// without combos, which the table holds exactly for every position, plus its
// combo bonus, bounded from how long runs can still be: each branch is cut
// when the two together cannot beat what is known.
class Busqueda {
 public:
  Busqueda(const Conjuntos& c, const Tanteo& t, const Tabla& tabla)
      : c_(c), t_(t), e_(t.etapa), tabla_(tabla), largos_(c, t.etapa) {
    memo_.Limpiar();
    cache_.Limpiar();
  }

  // The best value from a position: the points still to earn, plus kLimpia
  // when the line clears the stage. A value at or below `alfa` is only an
  // upper bound (the caller has something at least as good already), as
  // tight as the search found it, so that the table can answer later asks
  // with a lower `alfa` too.
  // `robada`: the position right after a draw, kept in the lasting table.
  int32_t Valor(uint32_t tomadas, int32_t id, int pos, int top, int combo, int32_t alfa,
                bool robada) {
    const uint64_t clave = Clave(tomadas, pos, top, combo);
    if (robada) {
      if (const auto* m = memo_.Buscar(clave); m && (m->exacto || m->valor <= alfa))
        return m->valor;
    } else if (const auto* m = cache_.Buscar(clave); m && (m->exacto || m->valor <= alfa)) {
      return m->valor;
    }
    ++estados_;
    const int torres = Cuenta(tomadas & kPicos);
    int32_t mejor = 0;
    int32_t cerca = 0;  // the most a branch cut could hold
    // Every touch with its bound, the most promising first: good lines come
    // early, and once a bound falls to what is known the rest are cut too.
    struct Rama {
      int32_t cota;
      int8_t slot;  // kJugadaMazo: the stock
    };
    std::array<Rama, 29> ramas;
    size_t n = 0;
    const auto Poner = [&](int32_t cota, int slot) {
      size_t k = n++;
      for (; k > 0 && ramas[k - 1].cota < cota; --k) ramas[k] = ramas[k - 1];
      ramas[k] = {cota, static_cast<int8_t>(slot)};
    };
    const int c = combo + 1;
    // The touches onto the table. What their bounds and the next asks read
    // is scattered over the tables: fetched for all of them first, so that
    // the waits overlap.
    struct Hijo {
      int s, v;
      int32_t id;
    };
    std::array<Hijo, 28> hijos;
    size_t nh = 0;
    for (uint32_t q = c_.Abiertas(id) & t_.Encajan(top); q; q &= q - 1) {
      const int s = std::countr_zero(q);
      const Hijo h{s, e_.mesa[static_cast<size_t>(s)], c_.Tras(id, s)};
      tabla_.TraerDentro(h.id, h.v, pos);
      largos_.Traer(h.id);
      cache_.Traer(Clave(tomadas | (1u << s), pos, h.v, c));
      hijos[nh++] = h;
    }
    if (pos < static_cast<int>(e_.mazo.size()))
      memo_.Traer(Clave(tomadas, pos + 1, e_.mazo[static_cast<size_t>(pos)], 0));
    for (size_t k = 0; k < nh; ++k) {
      const Hijo& h = hijos[k];
      const int32_t gano = t_.Gano(h.s, c, torres);
      const uint32_t nuevas = tomadas | (1u << h.s);
      if (nuevas == kTodas) {
        mejor = std::max(mejor, gano + t_.Cierre(pos));
        continue;
      }
      Poner(gano + tabla_.Dentro(h.id, h.v, pos) + TechoCombos(nuevas, h.id, h.v, c, pos), h.s);
    }
    if (pos < static_cast<int>(e_.mazo.size()))
      Poner(tabla_.Despues(id, pos) +
                TechoCombos(tomadas, id, e_.mazo[static_cast<size_t>(pos)], 0, pos + 1),
            kJugadaMazo);
    for (size_t k = 0; k < n; ++k) {
      const int32_t umbral = std::max(alfa, mejor);
      if (ramas[k].cota <= umbral) {
        cerca = std::max(cerca, ramas[k].cota);
        break;
      }
      const int s = ramas[k].slot;
      if (s == kJugadaMazo) {
        mejor = std::max(
            mejor, Valor(tomadas, id, pos + 1, e_.mazo[static_cast<size_t>(pos)], 0, umbral, true));
        continue;
      }
      const int32_t gano = t_.Gano(s, c, torres);
      mejor =
          std::max(mejor, gano + Valor(tomadas | (1u << s), c_.Tras(id, s), pos,
                                       e_.mesa[static_cast<size_t>(s)], c, umbral - gano, false));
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

  // The line that earns `valor` from the given position: each touch's rest
  // asked of the search with a window just under it (cheap: the tables hold
  // most of it).
  std::vector<Toque> Linea(int32_t valor) {
    return LineaQue(c_, t_, valor, [this](const Paso& p, int32_t resto) {
      return Valor(p.tomadas, p.id, p.pos, p.top, p.combo, resto - 1, p.combo == 0) == resto;
    });
  }

  uint64_t Estados() const { return estados_; }

 private:
  static uint64_t Clave(uint32_t tomadas, int pos, int top, int combo) {
    return uint64_t{tomadas} | uint64_t(pos) << 28 | uint64_t(top) << 34 | uint64_t(combo) << 38;
  }
  // The longest a run can still grow by its parity alone: its cards
  // alternate in parity, starting with the other one than the top's (`otra`
  // of the cards left, `misma` the rest).
  static int PorParidad(int otra, int misma) {
    return std::min({otra + misma, 2 * otra, 2 * misma + 1});
  }
  // The most combo bonus the cards left can still earn from a position: the
  // run going on no longer than the layout lets it be from here, each later
  // one no longer than the longest any run can be from here on, and no more
  // later runs than cards left in the stock.
  int32_t TechoCombos(uint32_t tomadas, int32_t id, int top, int combo, int pos) const {
    const int restantes = 28 - Cuenta(tomadas);
    const int otra = top % 2 ? restantes - largos_.Impares(id) : largos_.Impares(id);
    const int misma = restantes - otra;
    const int mazo = static_cast<int>(e_.mazo.size()) - pos;
    const int enRacha = std::min(PorParidad(otra, misma), largos_.Ahora(id, top));
    const int largo = std::min(2 * std::min(otra, misma) + 1, largos_.Luego(id));
    return CotaCombos(combo, enRacha, std::min(restantes, enRacha + mazo * largo), largo, mazo);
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
    // Past `runs` full runs the cards left earn nothing.
    const int32_t tope = runs * Racha(largo);
    const auto& enRachas = kEnRachas[static_cast<size_t>(largo)];
    const auto Luego = [&](int n) { return std::min(tope, enRachas[static_cast<size_t>(n)]); };
    const auto Con = [&](int k) { return Racha(combo + k) - Racha(combo) + Luego(jugables - k); };
    int32_t mejor = std::max(Con(0), Con(hasta));
    for (int n = 0; n <= jugables; n += largo) {
      // later runs of `n` cards, every one full; or the last one just short
      if (const int k = jugables - n; k <= hasta) mejor = std::max(mejor, Con(k));
      if (const int k = jugables - n - largo + 1; k >= 0 && k <= hasta)
        mejor = std::max(mejor, Con(k));
    }
    return mejor;
  }

  const Conjuntos& c_;
  const Tanteo& t_;
  const Etapa& e_;
  const Tabla& tabla_;
  const Largos largos_;
  Memo& memo_ = MemoDelHilo();
  Cache& cache_ = CacheDelHilo();
  uint64_t estados_ = 0;
};

}  // namespace

Solucion Resolver(const Grafo& g, const Etapa& e) {
  Solucion s;
  if ((e.tomadas & kPicos) == kPicos) return s;
  const Conjuntos& c = ConjuntosDe(g);
  if (!Tabla::Cabe(c, e))
    throw std::invalid_argument(
        "solver: the stage does not fit the layout or holds cards outside 1 to 10");
  const Tanteo t(e);
  const Tabla tabla(c, t);
  int32_t v = tabla.Raiz();
  s.estados = tabla.Valorados();
  if (t.combos) {
    Busqueda b(c, t, tabla);
    // Any line earns at least its points without combos: the table's best
    // is a floor from the start.
    v = b.Valor(e.tomadas & kTodas, c.Numero(e.tomadas & kTodas), e.posMazo, e.top, e._combo, v - 1,
                false);
    s.linea = b.Linea(v);
    s.estados += b.Estados();
  } else {
    s.linea = tabla.Linea();
  }
  s.limpiable = v >= kLimpia;
  s.puntos = s.limpiable ? v - kLimpia : v;
  return s;
}

Etapa EtapaDeSemilla(reglas::TipoJuego tipoJuego, uint64_t seed) {
  Etapa e = reglas::EtapaDeSemilla(tipoJuego, seed);
  e.bonusTiempo =
      cuenta_reloj::BonusTiempo(tipoJuego, 1, cuenta_reloj::TiempoStage(tipoJuego, 1, 0, 0));
  return e;
}

std::string Guion(const std::vector<Toque>& linea) {
  std::string g;
  for (const Toque& t : linea)
    g += t.Mazo() ? "tap stock\n" : "tap slot " + std::to_string(t.slot) + "\n";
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
