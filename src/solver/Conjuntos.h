#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "solver/Solver.h"

namespace solver {

inline constexpr uint32_t kTodas = (1u << 28) - 1;
inline constexpr uint32_t kPicos = 0b111;  // the peak tops, slots 0 to 2

// The cards of a set of slots. Counted in place: without a CPU-specific
// build std::popcount is a library call, and the solver counts on every move.
constexpr int Cuenta(uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((x * 0x01010101u) >> 24);
}
static_assert(Cuenta(0) == 0 && Cuenta(0xFFFFFFFFu) == 32 && Cuenta(0x0FFFFFFFu) == 28 &&
              Cuenta(0x80000001u) == 2);

// Every set of empty slots the layout allows (a card goes only once the cards
// on it are gone), numbered by size, with the set each open card leads to.
// Our layout has 22,932 of them; a thread builds them once (ConjuntosDe).
class Conjuntos {
 public:
  static constexpr size_t kMaximo = 0xFFFF;  // past this the layout is not one of ours

  explicit Conjuntos(const Grafo& g);
  bool Valido() const { return !conjuntos_.empty(); }
  size_t Tam() const { return conjuntos_.size(); }
  // The number of a set, or -1 when the layout does not allow it.
  int32_t Numero(uint32_t tomadas) const;
  uint32_t Conjunto(int32_t i) const { return conjuntos_[static_cast<size_t>(i)]; }
  // The set after taking open card `s` from set `i`: a greater number.
  int32_t Tras(int32_t i, int s) const {
    const uint16_t t = tras_[static_cast<size_t>(i)][static_cast<size_t>(s)];
    return t == kNinguno ? -1 : t;
  }
  // The cards of set `i`'s complement that can be taken now.
  uint32_t Abiertas(int32_t i) const { return abiertas_[static_cast<size_t>(i)]; }
  // The taken cards that can have been the last one taken.
  uint32_t Ultimas(int32_t i) const { return ultimas_[static_cast<size_t>(i)]; }
  // The sets of `n` empty slots are numbered from Nivel(n) to Nivel(n + 1) - 1.
  int32_t Nivel(int n) const { return nivel_[static_cast<size_t>(n)]; }
  bool DelGrafo(const Grafo& g) const { return g.hijos == hijos_; }

 private:
  std::array<uint32_t, 28> hijos_;
  std::vector<uint32_t> conjuntos_;
  static constexpr uint16_t kNinguno = 0xFFFF;
  std::vector<std::array<uint16_t, 28>> tras_;  // 16 bits: half the memory the solver walks
  std::vector<uint32_t> abiertas_;
  std::vector<uint32_t> ultimas_;
  std::unordered_map<uint32_t, int32_t> numero_;
  std::array<int32_t, 30> nivel_{};
};

// The sets of `g`, built on this thread the first time they are asked for.
const Conjuntos& ConjuntosDe(const Grafo& g);

}  // namespace solver
