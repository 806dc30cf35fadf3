#pragma once

#include <random>
#include <utility>
#include <vector>

#include "engine/Math.h"

// The deck and its shuffle as plain functions: the table deals with them and
// the deal solver replays a seed's deal with them.
namespace reparto {

inline constexpr int kCartas = 60;
inline constexpr int kSlots = 28;

// The deck table before any shuffle: entry i = (i mod 10 + 1, i mod 40),
// x the value and y the face.
inline std::vector<eng::Vec2> MasterCartas() {
  std::vector<eng::Vec2> m;
  for (int i = 0; i < kCartas; ++i)
    m.push_back({static_cast<float>(i % 10 + 1), static_cast<float>(i % 40)});
  return m;
}

// Three swaps with a uniform position for every entry, in place: each deal
// starts from the previous deal's order.
template <class Rng>
void Barajar(std::vector<eng::Vec2>& m, Rng& rng) {
  for (size_t i = 0; i < m.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const int r = std::uniform_int_distribution<int>(0, kCartas - 1)(rng);
      std::swap(m[i], m[static_cast<size_t>(r)]);
    }
}

}  // namespace reparto
