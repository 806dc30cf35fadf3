// The rules of a stage with no scene: the moves on the real layout, from
// stages set up by hand.
#include "rules/Reglas.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "rules/CuentaReloj.h"
#include "rules/Etapa.h"

namespace {

using reglas::Etapa;
using reglas::Resultado;
using reglas::TipoJuego;

// One bit for each of the 28 table slots, 0 to 27, in the layout of Etapa::tomadas, where a set
// bit means that the card has been taken.
constexpr uint32_t kTodas = (1u << 28) - 1;

// The layout file is read once, on the first call, and the tests then share the same graph. A
// failed read is reported in whichever test calls first, and the graph is still built from what
// was loaded.
const reglas::Grafo& Mesa() {
  static const reglas::Grafo g = [] {
    PosCartas pos;
    EXPECT_EQ(LeerArchivoPosCartas(TP_DATA_DIR "/poscartas", pos), "");
    return reglas::Grafo::De(pos);
  }();
  return g;
}

// A stage as dealt: every card on the table, the waste top `top`, the
// stock `mazo`; slots not given hold a 5.
Etapa Nueva(TipoJuego tipo, int top, std::initializer_list<std::pair<int, int>> cartas,
            std::vector<int8_t> mazo = {}) {
  Etapa e;
  e.tipoJuego = tipo;
  // A 5 fits only on a 4 or a 6, so with a waste top of 5 the filler cards cannot be played by
  // accident. A test that uses a top of 4 or 6 has to reckon with them.
  e.mesa.fill(5);
  for (auto [s, v] : cartas) e.mesa[static_cast<size_t>(s)] = static_cast<int8_t>(v);
  e.top = top;
  // Draws take from the front: a stock of {7, 9} gives the 7 first.
  e.mazo = std::move(mazo);
  return e;
}

// Only the peak tops left on the table.
Etapa SoloPicos(TipoJuego tipo, int top, int v0, int v1, int v2) {
  Etapa e = Nueva(tipo, top, {{0, v0}, {1, v1}, {2, v2}});
  // Clears bits 0 to 2 and sets bits 3 to 27, so 25 cards count as taken and nothing covers the
  // three tops.
  e.tomadas = kTodas & ~0b111u;
  return e;
}

TEST(Reglas, NeighboursPlayWithoutWrapBetweenOneAndTen) {
  struct Caso {
    int top, numero;
    bool jugada;
  };
  const Caso casos[] = {{5, 4, true},  {5, 6, true},   {5, 5, false}, {5, 7, false},  {5, 3, false},
                        {10, 9, true}, {10, 1, false}, {1, 2, true},  {1, 10, false}, {2, 1, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.numero << " on " << c.top);
    // Slot 18 is open from the deal, so the result depends on the two numbers alone.
    Etapa e = Nueva(TipoJuego::Divertido, c.top, {{18, c.numero}});
    const Resultado r = reglas::CartaSeleccionar(Mesa(), e, 18);
    EXPECT_EQ(r.Jugada(), c.jugada);
    EXPECT_EQ(r.Fallo(), !c.jugada);
    // 21 is the bare card: a first card in a run earns no combo bonus, and slot 18 is no tower.
    EXPECT_EQ(r.Puntos(), c.jugada ? 21 : 0);
    EXPECT_EQ(e.top, c.jugada ? c.numero : c.top);
    EXPECT_EQ((e.tomadas >> 18) & 1u, c.jugada ? 1u : 0u);
    EXPECT_EQ(e._perfect, c.jugada);
  }
}

TEST(Reglas, CoveredOrEmptySlotsIgnoreTheTouch) {
  // The 5 in slot 9 would fit on the 4, so being covered is the only reason left to ignore it.
  Etapa e = Nueva(TipoJuego::Divertido, 4, {{9, 5}, {18, 3}});
  const Etapa antes = e;
  // Slot 9 lies under 18 and 19.
  EXPECT_EQ(reglas::CartaSeleccionar(Mesa(), e, 9).tipo, Resultado::Tipo::Nada);
  // An ignored touch is not a miss: it must leave the perfect stage intact.
  EXPECT_TRUE(e._perfect);
  ASSERT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 18).Jugada());
  // The top is now the 3 that came from this slot. Were the slot still in play, a 3 on a 3 would
  // be a miss and not Nada.
  EXPECT_EQ(reglas::CartaSeleccionar(Mesa(), e, 18).tipo, Resultado::Tipo::Nada);
  for (int fuera : {-5, -1, 28})
    EXPECT_EQ(reglas::CartaSeleccionar(Mesa(), e, fuera).tipo, Resultado::Tipo::Nada);
  EXPECT_EQ(e.top, 3);
  EXPECT_EQ(e.tomadas, antes.tomadas | 1u << 18);
}

TEST(Reglas, ACardOpensOnlyWhenItsLastChildIsPlayed) {
  // Slot 9 lies under 18 and 19; slot 10 under 19 and 20.
  Etapa e = Nueva(TipoJuego::Clasico, 5, {{18, 4}, {19, 5}, {20, 6}});
  EXPECT_TRUE(reglas::CartaTieneHijos(Mesa(), e, 9));
  // The plays run 5, 4, 5, so both cards over slot 9 can go in turn without a draw.
  ASSERT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 18).Jugada());
  EXPECT_TRUE(reglas::CartaTieneHijos(Mesa(), e, 9));
  EXPECT_FALSE(reglas::SlotAbierto(Mesa(), e, 9));
  ASSERT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 19).Jugada());
  EXPECT_FALSE(reglas::CartaTieneHijos(Mesa(), e, 9));
  EXPECT_TRUE(reglas::SlotAbierto(Mesa(), e, 9));
  EXPECT_FALSE(reglas::SlotAbierto(Mesa(), e, 10));  // 20 still on it
}

TEST(Reglas, TowersPayFiveHundredThenOneThousandThenTwoThousandInTheOrderTaken) {
  // Values that chain from a top of 5 in the order given.
  for (std::vector<int> orden : {std::vector<int>{2, 0, 1}, {1, 2, 0}, {0, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << orden[0] << orden[1] << orden[2]);
    int valores[3];
    // Values are given by turn, not by slot. For the order 2, 0, 1, slot 2 gets 6, slot 0 gets 7
    // and slot 1 gets 8, which chain up from the top of 5.
    for (int k = 0; k < 3; ++k) valores[orden[static_cast<size_t>(k)]] = 6 + k;
    Etapa e = SoloPicos(TipoJuego::Clasico, 5, valores[0], valores[1], valores[2]);
    const int32_t esperado[] = {500, 1000, 2000};
    for (size_t k = 0; k < 3; ++k) {
      // Torres is read before the play, so it counts the towers already taken: 0, 1, then 2.
      EXPECT_EQ(e.Torres(), static_cast<int>(k));
      const Resultado r = reglas::CartaSeleccionar(Mesa(), e, orden[k]);
      ASSERT_TRUE(r.Jugada());
      EXPECT_TRUE(r.Torre());
      EXPECT_EQ(r.ptosTorre, esperado[k]);
      EXPECT_EQ(r.limpia, k == 2);
      EXPECT_EQ(e.Limpia(), k == 2);
    }
    EXPECT_EQ(e.Torres(), 3);
  }
}

TEST(Reglas, OtherSlotsAreNoTowers) {
  Etapa e = Nueva(TipoJuego::Clasico, 5, {{18, 6}});
  const Resultado r = reglas::CartaSeleccionar(Mesa(), e, 18);
  EXPECT_FALSE(r.Torre());
  EXPECT_EQ(r.ptosTorre, 0);
  // An ordinary card must not advance the tower prize, or the first tower would pay more than 500.
  EXPECT_EQ(e._ptosTorre, reglas::kPtosTorreBase);
}

TEST(Reglas, PerfectBonusOnlyWhenNoMissBeforeTheThirdTower) {
  struct Caso {
    const char* nombre;
    bool falla, roba;
    int32_t perfect;
  };
  const Caso casos[] = {
      {"clean", false, false, 1000}, {"a draw", false, true, 1000}, {"a miss", true, false, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The tops hold 6, 7 and 8, so taking slots 0, 1 and 2 in order always fits from a 5.
    Etapa e = SoloPicos(TipoJuego::Divertido, 5, 6, 7, 8);
    e.mazo = {5};
    if (c.falla) {
      EXPECT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 1).Fallo());  // a 7 on a 5
    }
    if (c.roba) {
      // The drawn 5 leaves the waste top as it was, so the chain to 6, 7 and 8 still works after
      // the draw.
      EXPECT_TRUE(reglas::MazoRobar(e));  // a 5 on the 5
    }
    Resultado r;
    // Each pass overwrites r, so what is checked afterwards is the result of the third tower, the
    // play that clears the table and carries the bonus.
    for (int s : {0, 1, 2}) r = reglas::CartaSeleccionar(Mesa(), e, s);
    ASSERT_TRUE(r.limpia);
    EXPECT_EQ(r.bonusPerfect, c.perfect);
    EXPECT_EQ(r.Perfect(), c.perfect > 0);
    EXPECT_EQ(e._perfect, !c.falla);
  }
}

// The combo bonus of every card played by `guion`: p the next card of a run
// laid out on slots 18 to 26, x a miss, d a draw.
std::vector<int32_t> Bonos(TipoJuego tipo, const std::string& guion) {
  // Slots 18 to 26 hold 2, 3, ... 10: a run from the waste top 1. Slot 27
  // holds a 1, which never fits the run's tops from 3 on.
  Etapa e = Nueva(
      tipo, 1,
      {{18, 2}, {19, 3}, {20, 4}, {21, 5}, {22, 6}, {23, 7}, {24, 8}, {25, 9}, {26, 10}, {27, 1}},
      {1, 1, 1, 1});
  std::vector<int32_t> bonos;
  int siguiente = 18;
  for (char c : guion) {
    if (c == 'x') {
      // A miss leaves the card on the table, so slot 27 can serve for any number of misses.
      EXPECT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 27).Fallo());
    } else if (c == 'd') {
      EXPECT_TRUE(reglas::MazoRobar(e));
      // The drawn 1 would end the run, so the top is put back to the last card played, whose value
      // stays in mesa after it is taken. After four plays siguiente is 22 and slot 21 holds a 5,
      // so the 6 in slot 22 fits again.
      e.top = static_cast<unsigned char>(
          e.mesa[static_cast<size_t>(siguiente) - 1]);  // back on the run: a stage set up by hand
    } else {
      const Resultado r = reglas::CartaSeleccionar(Mesa(), e, siguiente++);
      EXPECT_TRUE(r.Jugada());
      EXPECT_EQ(r.ptosCarta, 21);
      bonos.push_back(r.bonusCombo);
      EXPECT_EQ(r.Puntos(), 21 + r.bonusCombo);
    }
  }
  return bonos;
}

TEST(Reglas, CombosPayFromTheFourthCardInARunInFunAndExtremeOnly) {
  struct Caso {
    const char* nombre;
    TipoJuego tipo;
    std::string guion;  // p: the next card of the run, x: a miss, d: a draw
    std::vector<int32_t> bonos;
  };
  // The fourth card of a run pays 30 and each further one 30 more: 30, 60, 90. After a miss or a
  // draw the next card is the first again, so in "pppxpppp" only the seventh card played, the
  // fourth since the miss, earns 30. Scripts can play nine cards at most, slots 18 to 26.
  const Caso casos[] = {
      {"fun, a run of six", TipoJuego::Divertido, "pppppp", {0, 0, 0, 30, 60, 90}},
      {"extreme, a run of six", TipoJuego::Extremo, "pppppp", {0, 0, 0, 30, 60, 90}},
      {"classic has none", TipoJuego::Clasico, "pppppp", {0, 0, 0, 0, 0, 0}},
      {"a miss starts the count again", TipoJuego::Divertido, "pppxpppp", {0, 0, 0, 0, 0, 0, 30}},
      {"a draw starts the count again",
       TipoJuego::Divertido,
       "ppppdpppp",
       {0, 0, 0, 30, 0, 0, 0, 30}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(Bonos(c.tipo, c.guion), c.bonos);
  }
}

TEST(Reglas, AMissBreaksTheRunAndThePerfectStage) {
  Etapa e = Nueva(TipoJuego::Divertido, 1, {{18, 2}, {19, 3}, {20, 9}});
  ASSERT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 18).Jugada());
  ASSERT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 19).Jugada());
  EXPECT_EQ(e._combo, 2);
  // A 9 on a 3: the card is open, so the touch counts as a miss, unlike one on a covered slot.
  const Resultado r = reglas::CartaSeleccionar(Mesa(), e, 20);
  EXPECT_TRUE(r.Fallo());
  EXPECT_EQ(r.Puntos(), 0);
  EXPECT_EQ(e._combo, 0);
  EXPECT_FALSE(e._perfect);
  EXPECT_EQ(e.top, 3);
}

TEST(Reglas, ADrawTakesTheStockTopAndBreaksTheRunUntilTheStockIsEmpty) {
  Etapa e = Nueva(TipoJuego::Divertido, 1, {{18, 2}}, {7, 9});
  ASSERT_TRUE(reglas::CartaSeleccionar(Mesa(), e, 18).Jugada());
  EXPECT_EQ(e._combo, 1);
  EXPECT_TRUE(reglas::MazoRobar(e));
  EXPECT_EQ(e.top, 7);
  EXPECT_EQ(e._combo, 0);
  // Drawing costs the run but not the perfect stage; only a miss does that.
  EXPECT_TRUE(e._perfect);
  EXPECT_EQ(e.CartasEnMazo(), 1);
  EXPECT_TRUE(reglas::MazoRobar(e));
  EXPECT_EQ(e.top, 9);
  EXPECT_EQ(e.CartasEnMazo(), 0);
  // An empty stock is refused with false, and the waste top stays as it was.
  EXPECT_FALSE(reglas::MazoRobar(e));
  EXPECT_EQ(e.top, 9);
}

TEST(Reglas, NoMoveLeftOnlyWithAnEmptyStockAndNoOpenCardThatFits) {
  struct Caso {
    const char* nombre;
    std::vector<int8_t> mazo;
    // An initializer_list only refers to its elements. They last as long as casos because they are
    // written directly in its braces; a Caso returned from a function would refer to elements
    // already gone.
    std::initializer_list<std::pair<int, int>> cartas;
    uint32_t tomadas;
    bool opciones;
  };
  // Waste top 5; the table's other cards hold 5s, which never fit.
  const Caso casos[] = {
      {"a card in the stock", {9}, {}, 0, true},
      {"an open card that fits", {}, {{25, 6}}, 0, true},
      {"one that fits, but covered", {}, {{9, 4}}, 0, false},
      {"one that fits, already played", {}, {{25, 6}}, 1u << 25, false},
      {"1 and 10 do not fit", {}, {{25, 10}}, 0, false},
      {"nothing fits", {}, {}, 0, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Etapa e = Nueva(TipoJuego::Clasico, 5, c.cartas, c.mazo);
    // Set after Nueva, which deals a full table. The taken 6 in slot 25 still has its value in
    // mesa, so HayOpciones has to look at this mask as well as at the number.
    e.tomadas = c.tomadas;
    EXPECT_EQ(reglas::HayOpciones(Mesa(), e), c.opciones);
  }
  // The draw of the last stock card, when nothing fits it, leaves none.
  Etapa e = Nueva(TipoJuego::Clasico, 4, {{25, 5}}, {8});
  // There are two ways on here: the 8 in the stock, and the open 5s, which fit on the 4. The draw
  // uses up both, since the top becomes 8 and only a 7 or a 9 would fit.
  EXPECT_TRUE(reglas::HayOpciones(Mesa(), e));
  ASSERT_TRUE(reglas::MazoRobar(e));
  EXPECT_FALSE(reglas::HayOpciones(Mesa(), e));
}

TEST(Reglas, StockBonusIsThirtyACard) {
  // 31 is the whole stock at the deal: 60 cards less 28 on the table and one on the waste.
  for (int n : {0, 1, 5, 31}) EXPECT_EQ(reglas::BonusMazo(n), 30 * n) << n;
}

TEST(Reglas, TimeBonusPerGameType) {
  struct Caso {
    const char* nombre;
    TipoJuego tipo;
    int stage;
    float segundos;
    int32_t bonus;
  };
  // The step counts fit steps of 1.25 s, with a started step counted in full: 120 / 1.25 = 96, 10
  // / 1.25 = 8, and 10.1 / 1.25 = 8.08, which counts as 9. An exact multiple must not gain a step.
  const Caso casos[] = {
      {"classic has no clock", TipoJuego::Clasico, 1, 120, 0},
      {"fun stage 1, full time: 96 steps of 16", TipoJuego::Divertido, 1, 120, 96 * 16},
      {"fun stage 1, exactly 10 s: 8 steps", TipoJuego::Divertido, 1, 10, 8 * 16},
      {"fun stage 1, 10.1 s: 9 steps", TipoJuego::Divertido, 1, 10.1f, 9 * 16},
      {"fun stage 5: the rate grows with the stage", TipoJuego::Divertido, 5, 10, 8 * 61},
      {"extreme, full time: 48 steps of 765", TipoJuego::Extremo, 1, 60, 48 * 765},
      {"no time left", TipoJuego::Extremo, 1, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(cuenta_reloj::BonusTiempo(c.tipo, c.stage, c.segundos), c.bonus);
  }
}

TEST(Reglas, StageTimePerGameType) {
  struct Caso {
    TipoJuego tipo;
    int stage, premio;
    float tiempo;
  };
  // The fun times fit 5 s less per stage: 120 - 15 * 5 = 45 at stage 16, then 40 at stage 17, and
  // still 40 at stage 40. The prize of 20 s is added only in extreme, 60 + 20 = 80. Classic gives
  // back the 7 passed as the last argument.
  const Caso casos[] = {{TipoJuego::Divertido, 1, 0, 120}, {TipoJuego::Divertido, 16, 0, 45},
                        {TipoJuego::Divertido, 17, 0, 40}, {TipoJuego::Divertido, 40, 20, 40},
                        {TipoJuego::Extremo, 1, 0, 60},    {TipoJuego::Extremo, 1, 20, 80},
                        {TipoJuego::Clasico, 3, 20, 7}};
  for (const Caso& c : casos)
    EXPECT_EQ(cuenta_reloj::TiempoStage(c.tipo, c.stage, c.premio, 7), c.tiempo)
        << reglas::Entero(c.tipo) << " stage " << c.stage;
}

}  // namespace
