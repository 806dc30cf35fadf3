#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <utility>

#include "rules/Azar.h"

// The deck and its shuffle as plain functions: the table deals with them and
// the deal solver replays a seed's deal with them.
namespace reparto {

inline constexpr int kCartas = 60;
inline constexpr int kSlots = 28;

// One entry of the deck table: the card's value, 1 to 10, and its face, 0 to 39.
struct CartaMazo {
  int32_t numero = 0;
  int32_t cara = 0;
  bool operator==(const CartaMazo&) const = default;
};
using Mazo = std::array<CartaMazo, kCartas>;

// The deck table before any shuffle: entry i = (i mod 10 + 1, i mod 40).
constexpr Mazo MasterCartas() {
  Mazo m{};
  for (int i = 0; i < kCartas; ++i) m[static_cast<size_t>(i)] = {i % 10 + 1, i % 40};
  return m;
}

// Three swaps with a uniform position for every entry, in place: each deal
// starts from the previous deal's order. The draw is our own, so a seed
// deals the same cards with every standard library.
inline void Barajar(Mazo& m, std::mt19937_64& rng) {
  for (size_t i = 0; i < m.size(); ++i)
    for (int k = 0; k < 3; ++k) std::swap(m[i], m[azar::Debajo(rng, kCartas)]);
}

}  // namespace reparto
