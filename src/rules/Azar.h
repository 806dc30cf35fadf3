#pragma once

#include <cstdint>
#include <random>

// Uniform draws over std::mt19937_64, written here rather than left to
// std::uniform_int_distribution: the standard fixes the engine's output but
// not how a distribution turns it into a range, so libstdc++, libc++ and
// MSVC would draw different numbers from the same seed. These draw the same
// everywhere.
namespace azar {

// An integer in [0, n), n > 0: the engine's 64-bit word modulo n, after
// throwing away the few lowest words that would make the low results likelier.
inline uint64_t Debajo(std::mt19937_64& g, uint64_t n) {
  // 2^64 mod n: the words below it are the incomplete last round of 0..n-1.
  const uint64_t resto = (0 - n) % n;
  for (;;) {
    const uint64_t x = g();
    if (x >= resto) return x % n;
  }
}

// An integer in [lo, hi), or lo when the range is empty.
inline int Entre(std::mt19937_64& g, int lo, int hi) {
  if (hi <= lo) return lo;
  const auto ancho = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(Debajo(g, ancho)));
}

}  // namespace azar
