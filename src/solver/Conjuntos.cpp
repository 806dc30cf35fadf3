#include "solver/Conjuntos.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace solver {

Conjuntos::Conjuntos(const Grafo& g) : hijos_(g.hijos) {
  std::array<uint32_t, 28> encima{};  // encima[s] bit x set: card s lies on card x
  for (size_t x = 0; x < 28; ++x)
    for (uint32_t q = g.hijos[x]; q; q &= q - 1)
      encima[static_cast<size_t>(std::countr_zero(q))] |= 1u << x;
  // Breadth first from the full table: each set is one card more than the
  // one it is found from, so the numbers go by size.
  std::unordered_map<uint32_t, int32_t> numero;
  conjuntos_.push_back(0);
  numero.emplace(0u, 0);
  for (size_t i = 0; i < conjuntos_.size(); ++i) {
    const uint32_t t = conjuntos_[i];
    std::array<uint16_t, 28> tras;
    tras.fill(kNinguno);
    uint32_t abiertas = 0, ultimas = 0;
    for (size_t s = 0; s < 28; ++s) {
      if (t >> s & 1u) {
        if ((t & encima[s]) == 0) ultimas |= 1u << s;
        continue;
      }
      if ((t & g.hijos[s]) != g.hijos[s]) continue;
      abiertas |= 1u << s;
      const uint32_t u = t | 1u << s;
      auto [it, nuevo] = numero.emplace(u, static_cast<int32_t>(conjuntos_.size()));
      if (nuevo) {
        if (conjuntos_.size() >= kMaximo) {
          conjuntos_.clear();
          return;
        }
        conjuntos_.push_back(u);
      }
      tras[s] = static_cast<uint16_t>(it->second);
    }
    tras_.push_back(tras);
    abiertas_.push_back(abiertas);
    ultimas_.push_back(ultimas);
  }
  numero_ = std::move(numero);
  for (size_t i = 0; i < conjuntos_.size(); ++i)
    nivel_[static_cast<size_t>(Cuenta(conjuntos_[i])) + 1] = static_cast<int32_t>(i + 1);
  for (size_t n = 1; n < nivel_.size(); ++n) nivel_[n] = std::max(nivel_[n], nivel_[n - 1]);
}

int32_t Conjuntos::Numero(uint32_t tomadas) const {
  const auto it = numero_.find(tomadas);
  return it == numero_.end() ? -1 : it->second;
}

const Conjuntos& ConjuntosDe(const Grafo& g) {
  thread_local std::unique_ptr<Conjuntos> c;
  if (!c || !c->DelGrafo(g)) c = std::make_unique<Conjuntos>(g);
  return *c;
}

}  // namespace solver
