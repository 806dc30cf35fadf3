// The deck, its shuffle and the uniform draw under it: a seed's deal is
// pinned card by card, so that every standard library deals the same.
#include "rules/Reparto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "rules/Azar.h"
#include "rules/Etapa.h"

namespace {

TEST(Reparto, DeckTableBeforeAnyShuffle) {
  const reparto::Mazo m = reparto::MasterCartas();
  const std::map<size_t, reparto::CartaMazo> casos = {{0, {1, 0}},    {9, {10, 9}}, {10, {1, 10}},
                                                      {39, {10, 39}}, {40, {1, 0}}, {59, {10, 19}}};
  for (const auto& [i, carta] : casos) EXPECT_EQ(m[i], carta) << "entry " << i;
  std::map<int, int> valores, caras;
  for (const reparto::CartaMazo& c : m) ++valores[c.numero], ++caras[c.cara];
  for (int v = 1; v <= 10; ++v) EXPECT_EQ(valores[v], 6) << "value " << v;
  for (int f = 0; f < 40; ++f) EXPECT_EQ(caras[f], f < 20 ? 2 : 1) << "face " << f;
}

TEST(Reparto, AShuffleKeepsTheCardsAndStartsFromThePreviousOrder) {
  std::mt19937_64 a(9), b(9);
  reparto::Mazo m = reparto::MasterCartas();
  reparto::Barajar(m, a);
  EXPECT_NE(m, reparto::MasterCartas());
  std::vector<reparto::CartaMazo> ordenadas(m.begin(), m.end()), antes(ordenadas);
  const auto porCarta = [](const reparto::CartaMazo& x, const reparto::CartaMazo& y) {
    return x.numero != y.numero ? x.numero < y.numero : x.cara < y.cara;
  };
  std::sort(ordenadas.begin(), ordenadas.end(), porCarta);
  const reparto::Mazo inicial = reparto::MasterCartas();
  std::vector<reparto::CartaMazo> todas(inicial.begin(), inicial.end());
  std::sort(todas.begin(), todas.end(), porCarta);
  EXPECT_EQ(ordenadas, todas);
  // The second deal shuffles the first deal's order, not a fresh deck.
  reparto::Barajar(m, a);
  reparto::Mazo otra = reparto::MasterCartas();
  reparto::Barajar(otra, b);
  reparto::Barajar(otra, b);
  EXPECT_EQ(m, otra);
}

// Seed 1's first deal, worked out apart from this code (the engine's words
// as the standard defines them, the same rejection and swaps). The table
// deals it in every game type: the type changes the points, not the cards.
TEST(Reparto, SeedOneDealsTheseCardsInEveryGameType) {
  const std::vector<int> mesa = {7, 1, 6, 3, 9,  7, 2,  5, 8, 8, 10, 6, 5, 2,
                                 9, 1, 6, 4, 10, 2, 10, 4, 4, 3, 7,  8, 5, 3};
  const int top = 3;
  const std::vector<int> mazo = {1, 2,  3, 9, 9, 10, 1, 6, 2, 7, 8, 10, 1, 5, 1, 7,
                                 4, 10, 9, 9, 8, 4,  2, 8, 3, 6, 5, 7,  6, 5, 4};
  for (reglas::TipoJuego tipo : reglas::kTiposJuegoTodos) {
    SCOPED_TRACE(reglas::Entero(tipo));
    const reglas::Etapa e = reglas::EtapaDeSemilla(tipo, 1);
    EXPECT_EQ(e.tipoJuego, tipo);
    EXPECT_EQ(std::vector<int>(e.mesa.begin(), e.mesa.end()), mesa);
    EXPECT_EQ(e.top, top);
    EXPECT_EQ(std::vector<int>(e.mazo.begin(), e.mazo.end()), mazo);
    EXPECT_EQ(e.tomadas, 0u);
    EXPECT_EQ(e.posMazo, 0);
    EXPECT_EQ(e._combo, 0);
    EXPECT_EQ(e._ptosTorre, 250);
    EXPECT_TRUE(e._perfect);
  }
  // The faces, in deal order.
  const std::vector<int> caras = {16, 20, 5,  22, 38, 26, 21, 24, 7, 17, 9,  25, 4,  11, 18,
                                  0,  35, 3,  39, 11, 9,  13, 13, 2, 16, 37, 34, 12, 12, 30,
                                  1,  32, 18, 8,  29, 10, 15, 1,  6, 27, 19, 10, 4,  0,  6,
                                  3,  19, 28, 8,  17, 33, 31, 7,  2, 15, 14, 36, 5,  14, 23};
  std::mt19937_64 g(1);
  reparto::Mazo m = reparto::MasterCartas();
  reparto::Barajar(m, g);
  std::vector<int> vistas;
  for (const reparto::CartaMazo& c : m) vistas.push_back(c.cara);
  EXPECT_EQ(vistas, caras);
}

TEST(Azar, DrawsStayInRangeAndCoverItEvenly) {
  std::mt19937_64 g(1);
  std::vector<int> veces(60);
  for (int k = 0; k < 60000; ++k) {
    const uint64_t r = azar::Debajo(g, 60);
    ASSERT_LT(r, 60u);
    ++veces[r];
  }
  for (size_t v = 0; v < veces.size(); ++v) {
    EXPECT_GT(veces[v], 850) << v;
    EXPECT_LT(veces[v], 1150) << v;
  }
  for (int k = 0; k < 1000; ++k) {
    const int r = azar::Entre(g, -3, 4);
    ASSERT_GE(r, -3);
    ASSERT_LT(r, 4);
  }
  EXPECT_EQ(azar::Entre(g, 5, 5), 5);
  EXPECT_EQ(azar::Entre(g, 5, 2), 5);
  EXPECT_EQ(azar::Debajo(g, 1), 0u);
}

TEST(Azar, ThrowsAwayTheWordsThatWouldFavourLowResults) {
  // With n = 2^63 + 1, 2^64 mod n = 2^63 - 1: the words below it are thrown
  // away, so every result comes from a word at or above it.
  const uint64_t n = (uint64_t{1} << 63) + 1;
  std::mt19937_64 g(3), espejo(3);
  for (int k = 0; k < 200; ++k) {
    const uint64_t r = azar::Debajo(g, n);
    uint64_t x;
    do x = espejo();
    while (x < n - 2);
    EXPECT_EQ(r, x % n);
  }
}

}  // namespace
