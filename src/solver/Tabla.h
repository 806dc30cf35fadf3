#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "rules/Reglas.h"
#include "solver/Conjuntos.h"
#include "solver/Solver.h"

namespace solver {

// A cleared line always beats one that is not: its value carries this on top.
inline constexpr int32_t kLimpia = 1 << 24;

// What each play of a stage earns, counted from the position given.
class Tanteo {
 public:
  explicit Tanteo(const Etapa& e);
  const Etapa& etapa;
  const bool combos;
  // Playing slot `s` as the `c`-th card of its run with `torres` peak tops
  // taken: its points, its combo bonus and the tower it may be.
  int32_t Gano(int s, int c, int torres) const {
    return reglas::kPtosCarta + (combos ? reglas::BonusCombo(c) : 0) +
           (reglas::EsPicoSuperior(s) ? torre_[static_cast<size_t>(torres - torresAntes_)] : 0);
  }
  // What clearing the stage adds once the third tower is in with `pos`
  // cards drawn: the perfect bonus, the stock bonus and the time bonus.
  int32_t Cierre(int pos) const {
    return kLimpia + (etapa._perfect ? reglas::kBonusPerfect : 0) +
           reglas::BonusMazo(static_cast<int32_t>(etapa.mazo.size()) - pos) + etapa.bonusTiempo;
  }
  // The slots whose card goes on a top of value `top`.
  uint32_t Encajan(int top) const {
    return top >= 0 && top < 16 ? encajan_[static_cast<size_t>(top)] : 0;
  }

 private:
  std::array<int32_t, 4> torre_{};  // torre_[k]: the (k+1)-th tower taken from the position given
  int torresAntes_ = 0;
  std::array<uint32_t, 16> encajan_{};
};

// Where a line has got to: the empty slots (and their number), the cards
// drawn, the top and the cards played since the last draw (0 right after one).
struct Paso {
  uint32_t tomadas;
  int32_t id;
  int pos, top, combo;
};

// The first line from the position given that earns `valor`: at each
// position the first touch, table cards in slot order (the peak tops first)
// before the stock, after which `vale(paso, resto)` says the rest is still
// to be had. A clear ends the line; so does a position with no such touch.
template <class Vale>
std::vector<Toque> LineaQue(const Conjuntos& c, const Tanteo& t, int32_t valor, Vale&& vale) {
  const Etapa& e = t.etapa;
  std::vector<Toque> l;
  Paso p{e.tomadas & kTodas, c.Numero(e.tomadas & kTodas), e.posMazo, e.top, e._combo};
  while (p.tomadas != kTodas) {
    const int torres = Cuenta(p.tomadas & kPicos);
    bool seguida = false;
    for (uint32_t q = c.Abiertas(p.id) & t.Encajan(p.top); q && !seguida; q &= q - 1) {
      const int s = std::countr_zero(q);
      const int32_t resto = valor - t.Gano(s, p.combo + 1, torres);
      const Paso tras{p.tomadas | 1u << s, c.Tras(p.id, s), p.pos, e.mesa[static_cast<size_t>(s)],
                      p.combo + 1};
      if (tras.tomadas == kTodas ? t.Cierre(p.pos) == resto : vale(tras, resto)) {
        l.push_back({s});
        p = tras;
        valor = resto;
        seguida = true;
      }
    }
    if (seguida) continue;
    if (p.pos >= static_cast<int>(e.mazo.size())) break;
    const Paso tras{p.tomadas, p.id, p.pos + 1, e.mazo[static_cast<size_t>(p.pos)], 0};
    if (!vale(tras, valor)) break;
    l.push_back({-1});
    p = tras;
  }
  return l;
}

// Without combos a line's points add up card by card, whatever its runs, so
// the best still to earn from every set of empty slots and every stock
// position can be worked out once, from the cleared table back to the
// position given: no bound, no search, the same work for every deal. The
// values are points still to earn, kLimpia added for a clear, as if no run
// earned a combo bonus: the whole answer for classic, and the part of the
// bound that holds the draws for the other types. The buffers are the
// thread's own and kept for the next stage.
class Tabla {
 public:
  static constexpr size_t kAncho = 32;  // stock positions a row holds

  // Whether a stage fits: a layout with its sets numbered, the stock within
  // a row, the cards with values 1 to 10.
  static bool Cabe(const Conjuntos& c, const Etapa& e);
  Tabla(const Conjuntos& c, const Tanteo& t);

  // The best from the position given.
  int32_t Raiz() const { return raiz_; }
  // From set `id` with `pos` cards drawn once a run has ended.
  int32_t Despues(int32_t id, int pos) const {
    return Valor(despues_[static_cast<size_t>(id) * kAncho + static_cast<size_t>(pos)]);
  }
  // From set `id` inside a run, the card of value `top` just taken.
  int32_t Dentro(int32_t id, int top, int pos) const { return Valor(Fila(id, top)[pos]); }
  void TraerDentro(int32_t id, int top, int pos) const { __builtin_prefetch(Fila(id, top) + pos); }
  // The first line that earns Raiz(): at each position the first touch
  // whose value keeps it, table cards (peak tops first) before the stock.
  std::vector<Toque> Linea() const {
    return LineaQue(c_, t_, raiz_, [this](const Paso& p, int32_t resto) {
      return (p.combo == 0 ? Despues(p.id, p.pos - 1) : Dentro(p.id, p.top, p.pos)) == resto;
    });
  }
  uint64_t Valorados() const { return valorados_; }

 private:
  static constexpr size_t kTops = 10;
  // A row holds 16-bit values, for twice the lanes: a clear's value less
  // what every clear from the position given earns alike (kLimpia, the
  // perfect and time bonuses), lifted to kClaro, so that clears stay above
  // every line that is not one.
  static constexpr int16_t kClaro = 1 << 13;
  static constexpr int16_t kMargen = 2048;  // room for one more play's points on top
  int32_t Valor(int16_t x) const { return x >= kClaro ? x + base_ : x; }
  const int16_t* Fila(int32_t id, int top) const {
    if (c_.Abiertas(id) == 0) return cierre_.data();  // the table cleared
    const auto i = static_cast<size_t>(id);
    return dentro_ +
           (fila_[i] + static_cast<size_t>(Cuenta(tops_[i] & ((1u << top) - 1)))) * kAncho;
  }
  void Llenar(uint32_t raiz, size_t desde);

  const Conjuntos& c_;
  const Tanteo& t_;
  int16_t* despues_ = nullptr;
  int16_t* dentro_ = nullptr;       // the rows inside runs
  const uint16_t* tops_ = nullptr;  // tops_[id] bit v set: set id has a row for top v
  const uint32_t* fila_ = nullptr;  // fila_[id]: set id's first row
  std::array<int16_t, kAncho> cierre_{};
  int32_t base_ = 0;
  int32_t raiz_ = 0;
  uint64_t valorados_ = 0;
};

}  // namespace solver
