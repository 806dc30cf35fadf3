#include "solver/Tabla.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "rules/Reglas.h"

namespace solver {

Tanteo::Tanteo(const Etapa& e) : etapa(e), combos(reglas::HayCombos(e.tipoJuego)) {
  int32_t t = e._ptosTorre;
  for (int32_t& torre : torre_) torre = t = reglas::SiguienteTorre(t);
  // Towers are counted from the ones already taken in the position given.
  torresAntes_ = Cuenta(e.tomadas & kPicos);
  for (size_t top = 0; top < encajan_.size(); ++top)
    for (size_t s = 0; s < 28; ++s)
      if (reglas::Encaja(e.mesa[s], static_cast<int>(top))) encajan_[top] |= 1u << s;
}

namespace {

struct Buffers {
  std::vector<int16_t> despues, dentro;
  std::vector<uint16_t> tops;
  std::vector<uint32_t> fila;
};

using Fila16 = std::array<int16_t, Tabla::kAncho>;
constexpr int16_t kNadaFila = -(1 << 14);  // below any value a row holds

// fila = max(fila, gano + hijo) lane by lane, or just gano + hijo for a row
// not yet written: the table's inner loop, written so that the compiler sees
// no overlap and uses vector ops.
[[gnu::always_inline]] inline void MasDe(Fila16& fila, bool escrita, int16_t gano,
                                         const int16_t* __restrict hijo) {
  if (!escrita) {
    for (size_t p = 0; p < fila.size(); ++p) fila[p] = static_cast<int16_t>(gano + hijo[p]);
    return;
  }
  for (size_t p = 0; p < fila.size(); ++p) {
    const auto x = static_cast<int16_t>(gano + hijo[p]);
    fila[p] = fila[p] > x ? fila[p] : x;
  }
}

// u = max(u, j) lane by lane, where `donde` is all ones.
[[gnu::always_inline]] inline void Mayor(int16_t* __restrict u, const Fila16& j,
                                         const Fila16& donde) {
  for (size_t p = 0; p < j.size(); ++p) {
    const auto x = static_cast<int16_t>((j[p] & donde[p]) | (kNadaFila & ~donde[p]));
    u[p] = u[p] > x ? u[p] : x;
  }
}

// u = max(u, j) lane by lane.
[[gnu::always_inline]] inline void Mayor(int16_t* __restrict u, const Fila16& j) {
  for (size_t p = 0; p < j.size(); ++p) u[p] = u[p] > j[p] ? u[p] : j[p];
}

Buffers& BuffersDelHilo() {
  thread_local Buffers b;
  return b;
}

}  // namespace

bool Tabla::Cabe(const Conjuntos& c, const Etapa& e) {
  const auto Carta = [](int v) { return v >= 1 && v <= 10; };
  // The values go in 16 bits: what the cards, towers and stock bonus left
  // can still earn must stay under the mark that tells a clear apart.
  int32_t torres = 0;
  for (int k = 0, p = e._ptosTorre; k < reglas::kTorres - Cuenta(e.tomadas & kPicos); ++k)
    torres += p = reglas::SiguienteTorre(p);
  if (reglas::kPtosCarta * (28 - Cuenta(e.tomadas & kTodas)) + torres +
          reglas::BonusMazo(static_cast<int32_t>(e.mazo.size())) + kMargen >=
      kClaro)
    return false;
  return c.Valido() && c.Numero(e.tomadas & kTodas) >= 0 && e.mazo.size() < kAncho &&
         e.posMazo >= 0 && e.posMazo <= static_cast<int>(e.mazo.size()) && Carta(e.top) &&
         std::all_of(e.mazo.begin(), e.mazo.end(), Carta) && [&] {
           for (size_t s = 0; s < 28; ++s)
             if (!(e.tomadas >> s & 1u) && !Carta(e.mesa[s])) return false;
           return true;
         }();
}

Tabla::Tabla(const Conjuntos& c, const Tanteo& t) : c_(c), t_(t) {
  const Etapa& e = t.etapa;
  const auto P = static_cast<int>(e.mazo.size());
  const uint32_t raiz = e.tomadas & kTodas;
  const auto desde = static_cast<size_t>(c.Nivel(Cuenta(raiz)));
  const size_t n = c.Tam();
  Buffers& b = BuffersDelHilo();
  b.despues.resize(n * kAncho);
  b.tops.resize(n);
  b.fila.resize(n);
  // Inside a run the top is the last card taken: a row for each value such a
  // card can have, and none for the sets the position given cannot reach.
  size_t filas = 0;
  for (size_t i = desde; i < n; ++i) {
    const uint32_t conjunto = c.Conjunto(static_cast<int32_t>(i));
    uint32_t tops = 0;
    if ((conjunto & raiz) == raiz && conjunto != kTodas)
      for (uint32_t q = c.Ultimas(static_cast<int32_t>(i)) & ~raiz; q; q &= q - 1)
        tops |= 1u << e.mesa[static_cast<size_t>(std::countr_zero(q))];
    b.tops[i] = static_cast<uint16_t>(tops);
    b.fila[i] = static_cast<uint32_t>(filas);
    filas += static_cast<size_t>(Cuenta(tops));
  }
  b.dentro.resize(filas * kAncho);
  despues_ = b.despues.data();
  dentro_ = b.dentro.data();
  tops_ = b.tops.data();
  fila_ = b.fila.data();
  base_ = t.Cierre(P) - kClaro;
  for (int p = 0; p <= P; ++p)
    cierre_[static_cast<size_t>(p)] = static_cast<int16_t>(t.Cierre(p) - base_);

  Llenar(raiz, desde);

  // The position given, with its own top.
  const int32_t id = c.Numero(raiz);
  raiz_ = raiz == kTodas ? 0 : Despues(id, e.posMazo);
  for (uint32_t q = raiz == kTodas ? 0 : c.Abiertas(id) & t.Encajan(e.top); q; q &= q - 1) {
    const int s = std::countr_zero(q);
    raiz_ = std::max(raiz_, t.Gano(s, 0, Cuenta(raiz & kPicos)) +
                                Dentro(c.Tras(id, s), e.mesa[static_cast<size_t>(s)], e.posMazo));
  }
}

// On an x86 CPU with AVX2 the rows go twice as wide; the build itself
// assumes no more than the baseline.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=haswell", "default")))
#endif
void Tabla::Llenar(uint32_t raiz, size_t desde) {
  const Etapa& e = t_.etapa;
  const Conjuntos& c = c_;
  const Tanteo& t = t_;
  const auto P = static_cast<int>(e.mazo.size());
  Fila16 nada;
  nada.fill(kNadaFila);
  // tras[v][p]: all ones where the p-th draw leaves a top a card of value v
  // goes on
  std::array<Fila16, kTops + 2> tras{};
  for (size_t p = 1; p <= e.mazo.size(); ++p)
    for (const auto v : {e.mazo[p - 1] - 1, e.mazo[p - 1] + 1})
      tras[static_cast<size_t>(v)][p] = -1;
  // Greater sets first: every set a card leads to is already valued.
  for (size_t i = c.Tam(); i-- > desde;) {
    const auto id = static_cast<int32_t>(i);
    const uint32_t conjunto = c.Conjunto(id);
    if ((conjunto & raiz) != raiz || conjunto == kTodas) continue;
    ++valorados_;
    // tomar[v][p]: the best of taking an open card of value v with p cards
    // drawn, for the values some open card has (`hay`); a card goes on a
    // top of either neighbouring value
    std::array<Fila16, kTops + 2> tomar;
    uint32_t hay = 0;
    const int torres = Cuenta(conjunto & kPicos);
    for (uint32_t q = c.Abiertas(id); q; q &= q - 1) {
      const int s = std::countr_zero(q);
      const size_t v = static_cast<uint8_t>(e.mesa[static_cast<size_t>(s)]);
      MasDe(tomar[v], hay >> v & 1u, static_cast<int16_t>(t.Gano(s, 0, torres)),
            Fila(c.Tras(id, s), static_cast<int>(v)));
      hay |= 1u << v;
    }
    // Once a run ends: draw, or stop with the stock spent. jugar[p]: the
    // best of a play onto the top the p-th draw leaves.
    Fila16 jugar = nada;
    for (uint32_t q = hay; q; q &= q - 1)
      Mayor(jugar.data(), tomar[static_cast<size_t>(std::countr_zero(q))],
            tras[static_cast<size_t>(std::countr_zero(q))]);
    int16_t* d = despues_ + i * kAncho;
    int16_t x = d[P] = 0;
    for (size_t p = static_cast<size_t>(P); p-- > 0;) d[p] = x = std::max(x, jugar[p + 1]);
    // Inside a run: go on with it, or end it there.
    for (uint32_t q = tops_[i]; q; q &= q - 1) {
      const auto top = static_cast<size_t>(std::countr_zero(q));
      int16_t* u =
          dentro_ + (fila_[i] + static_cast<size_t>(Cuenta(tops_[i] & ((1u << top) - 1)))) * kAncho;
      std::copy_n(d, kAncho, u);
      if (hay >> (top - 1) & 1u) Mayor(u, tomar[top - 1]);
      if (hay >> (top + 1) & 1u) Mayor(u, tomar[top + 1]);
    }
  }
}

}  // namespace solver
