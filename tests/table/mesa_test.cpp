// The table scene, played headless with fixed seeds: what a player would see
// and what the rules promise.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "MesaJugada.h"
#include "clock/Reloj.h"
#include "core/Core.h"
#include "fx/Hud.h"
#include "table/Juego.h"

namespace {

using eng::E;

// Plays the table scene frame by frame at 60 frames a second and compares its state, score and
// clock with the rules. Tests open a table by game type and seed, pass time with Frames or
// Esperar, press cards, and then read the Juego behind j. Type 0 is the classic game without a
// clock, type 1 the fun game with combos, and type 2 a game with a shorter clock. Tests that need
// a certain arrangement of cards try seed after seed and fail if no deal shows it.
TEST_F(Mesa, DealTakesFivePointFourSecondsAndCountsTheStockDown) {
  Abrir(0, 1);
  Frames(1);  // the scene starts: the first deal begins
  Hud* hud = j->_hud;
  EXPECT_EQ(j->Stage(), 1);
  EXPECT_EQ(j->Mazo().size(), 60u);
  EXPECT_EQ(hud->_numCartas->text, "60");
  std::vector<size_t> counts{60};
  int framesToPlay = 0;
  // The cap of 400 frames, about 6.7 seconds, makes a deal that never ends fail the checks below
  // instead of hanging.
  for (int f = 1; f <= 400 && j->GetFase() == static_cast<int>(TipoFase::Reparto); ++f) {
    Frames(1);
    framesToPlay = f;
    // Only changes are recorded, so two cards leaving the stock in one frame would skip a number
    // and break the comparison at the end.
    if (j->Mazo().size() != counts.back()) {
      counts.push_back(j->Mazo().size());
      EXPECT_EQ(hud->_numCartas->text, std::to_string(j->Mazo().size()));
    }
    // Nothing is face up while dealing.
    if (j->GetFase() == static_cast<int>(TipoFase::Reparto)) {
      for (Carta* c : j->Mesa()) {
        if (c) {
          ASSERT_FALSE(c->EsPinchable());
        }
      }
    }
  }
  EXPECT_EQ(j->GetFase(), static_cast<int>(TipoFase::Juego));
  // 5.4 seconds are 324 frames, and the tolerance of a frame and a half lets 323 to 325 pass.
  EXPECT_NEAR(framesToPlay / 60.0, 5.4, 1.5 / 60);
  std::vector<size_t> expected;
  // The deal takes 28 table cards and one waste card, so the stock runs from 60 down to 31.
  for (size_t n = 60; n >= 31; --n) expected.push_back(n);
  EXPECT_EQ(counts, expected);
}

TEST_F(Mesa, PlayOpensExactlyTheUncoveredCards) {
  Jugar(1, 2);
  int tableCards = 0;
  for (int s = 0; s < 28; ++s) {
    Carta* c = j->Mesa()[static_cast<size_t>(s)];
    ASSERT_NE(c, nullptr);
    ++tableCards;
    // Slots 18 to 27 are the bottom row, which nothing covers at the start.
    const bool open = s >= 18;
    EXPECT_EQ(c->EsPinchable(), open) << "slot " << s;
    EXPECT_EQ(c->_col->enabled, open) << "slot " << s;
  }
  EXPECT_EQ(tableCards, 28);
  EXPECT_EQ(j->Mazo().size(), 31u);
  ASSERT_NE(j->Poza()[0], nullptr);
  EXPECT_TRUE(j->Poza()[0]->EsPinchable());
  EXPECT_FALSE(j->Poza()[1]);
  // The front stock card takes presses through its collider but is not pinchable, since pressing
  // it draws instead of playing it. The card behind it must not catch the press.
  EXPECT_TRUE(j->Mazo().front()->_col->enabled);
  EXPECT_FALSE(j->Mazo().front()->EsPinchable());
  EXPECT_FALSE(j->Mazo()[1]->_col->enabled);
}

TEST_F(Mesa, NeighbourValuesPlayOthersMissWithoutWrap) {
  struct Case {
    const char* name;
    // Called with the table card's value first and the waste top's second.
    std::function<bool(int, int)> pred;
    bool played;
  };
  const Case cases[] = {
      {"one above", [](int v, int t) { return v == t + 1; }, true},
      {"one below", [](int v, int t) { return v == t - 1; }, true},
      {"same value", [](int v, int t) { return v == t; }, false},
      {"two away", [](int v, int t) { return std::abs(v - t) == 2; }, false},
      {"1 on a 10", [](int v, int t) { return t == 10 && v == 1; }, false},
      {"10 on a 1", [](int v, int t) { return t == 1 && v == 10; }, false},
      {"9 on a 10", [](int v, int t) { return t == 10 && v == 9; }, true},
      {"2 on a 1", [](int v, int t) { return t == 1 && v == 2; }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::optional<int> slot;
    // The search stops before opening another table, so the slot found belongs to the deal still
    // on the table.
    for (uint64_t seed = 1; seed < 60 && !slot; ++seed) {
      Jugar(0, seed);
      slot = Buscar(k.pred);
    }
    ASSERT_TRUE(slot) << "no deal showed this case";
    // The value is read before the tap because a played card leaves its slot null.
    const int score = j->Ptos(), value = j->Mesa()[static_cast<size_t>(*slot)]->GetNumero();
    TocarSlot(*slot);
    if (k.played) {
      // 21 is the bare price of a card. The table is classic and only the bottom row is open, so
      // no combo or tower can add to it.
      EXPECT_EQ(j->Ptos(), score + 21);
      EXPECT_EQ(Top(), value);
      EXPECT_EQ(j->Mesa()[static_cast<size_t>(*slot)], nullptr);
      EXPECT_TRUE(j->Perfect());
    } else {
      EXPECT_EQ(j->Ptos(), score);
      EXPECT_NE(j->Mesa()[static_cast<size_t>(*slot)], nullptr);
      EXPECT_FALSE(j->Perfect());
    }
  }
}

TEST_F(Mesa, CombosPayFromTheFourthCardInFunButNeverInClassic) {
  for (int tipo : {1, 0}) {
    SCOPED_TRACE(tipo == 1 ? "fun" : "classic");
    std::vector<int> gains;
    // The gains start afresh with each seed, and the table that gave the run of five stays open
    // for the checks after the loop.
    for (uint64_t seed = 1; seed < 400 && gains.size() < 5; ++seed) {
      Jugar(tipo, seed);
      gains.clear();
      for (;;) {
        Jugada jd = ElegirJugada(*j);
        if (jd.tipo != Jugada::Carta || jd.slot <= 2) break;  // towers would muddle the sums
        const int before = j->Ptos();
        TocarSlot(jd.slot);
        gains.push_back(j->Ptos() - before);
        if (!EnJuego()) break;
      }
    }
    ASSERT_GE(gains.size(), 5u) << "no deal gave a run of five";
    // The full length is kept before the list is cut to five, because ComboMax reflects the whole
    // run.
    const int run = static_cast<int>(gains.size());
    gains.resize(5);
    // In the fun game the fourth card adds 30 and the fifth 60: 21 + 30 = 51 and 21 + 60 = 81.
    if (tipo == 1)
      EXPECT_EQ(gains, (std::vector<int>{21, 21, 21, 51, 81}));
    else
      EXPECT_EQ(gains, (std::vector<int>{21, 21, 21, 21, 21}));
    // The bonus of the last card in the run: five cards give 30 x 2 = 60.
    EXPECT_EQ(j->ComboMax(), tipo == 1 ? 30 * (run - 3) : 0);
    // A draw starts the count again.
    if (!j->Mazo().empty() && EnJuego()) {
      TocarMazo();
      EXPECT_EQ(j->ComboActual(), 0);
    }
  }
}

TEST_F(Mesa, TowersPay500Then1000Then2000AndAPerfectStage1000More) {
  bool cleared = false;
  for (uint64_t seed = 1; seed < 300 && !cleared; ++seed) {
    Jugar(0, seed);
    std::vector<int> towerGains;
    bool miss = false;
    for (int guard = 0; guard < 200 && EnJuego(); ++guard) {
      Jugada jd = ElegirJugada(*j);
      if (jd.tipo == Jugada::Ninguna) break;
      const int before = j->Ptos();
      const int torres = j->Torres();
      if (jd.tipo == Jugada::Carta)
        TocarSlot(jd.slot);
      else
        TocarMazo();
      // Classic play pays no combo, so whatever a card earns beyond its 21 points is the tower
      // bonus.
      if (j->Torres() > torres) towerGains.push_back(j->Ptos() - before - 21);
      // Remembers a lost perfect stage at any step, which decides whether the last tower brings
      // the extra 1000.
      miss |= !j->Perfect();
    }
    if (j->Torres() < 3) continue;
    cleared = true;
    ASSERT_EQ(towerGains.size(), 3u);
    EXPECT_EQ(towerGains[0], 500);
    EXPECT_EQ(towerGains[1], 1000);
    // The third tower also clears the stage, so both bonuses land in one gain: 3000 without a
    // miss, 2000 with one.
    EXPECT_EQ(towerGains[2], 2000 + (miss ? 0 : 1000));
    EXPECT_EQ(j->GetFase(), static_cast<int>(TipoFase::Puntos));
  }
  EXPECT_TRUE(cleared) << "the greedy player cleared no stage";
}

TEST_F(Mesa, MissCostsTenSecondsOnlyWithAClock) {
  for (int tipo : {0, 1, 2}) {
    SCOPED_TRACE(tipo);
    Abrir(tipo, 5);
    Esperar(5.5);
    ASSERT_TRUE(EnJuego());
    // Any open card whose value is not next to the waste top will do, equal values included.
    auto slot = Buscar([](int v, int t) { return std::abs(v - t) != 1; });
    ASSERT_TRUE(slot);
    const float before = j->_controlReloj->GetTime();
    TocarSlot(*slot);
    Frames(1);
    const float after = j->_controlReloj->GetTime();
    if (tipo == 0) {
      EXPECT_FLOAT_EQ(after, before);
    } else {
      // The penalty of 10 seconds plus the one frame the clock ran between the two readings.
      EXPECT_NEAR(before - after, 10 + 1.f / 60, 1e-3);
    }
    EXPECT_EQ(j->ComboActual(), 0);
  }
}

TEST_F(Mesa, WastePileKeepsFourCards) {
  Jugar(0, 3);
  // A handle turns false once its card is destroyed, where a plain pointer would dangle and could
  // not be tested.
  eng::Handle<Carta> first(j->Poza()[0]);
  // Three draws move the first card from place 0 to place 3, the last one. The pile is then full,
  // and the next draw pushes it out.
  for (int k = 0; k < 3; ++k) TocarMazo();
  EXPECT_TRUE(first);
  EXPECT_EQ(j->Poza()[3], first.Get());
  TocarMazo();
  Frames(1);
  EXPECT_FALSE(first) << "the fifth card pushed the oldest off the pile";
  for (Carta* c : j->Poza()) EXPECT_NE(c, nullptr);
  // The card just covered loses its shadow a quarter second later.
  Carta* covered = j->Poza()[1];
  EXPECT_TRUE(covered->_sprSombra->gameObject()->ActiveSelf());
  Esperar(0.3);
  EXPECT_FALSE(covered->_sprSombra->gameObject()->ActiveSelf());
}

TEST_F(Mesa, LastStockCardWithNothingToPlayEndsTheGame) {
  Jugar(0, 4);
  while (!j->Mazo().empty() && EnJuego()) TocarMazo();
  // Both outcomes are legal and depend on the last card drawn, so the test checks whichever one
  // the seed gives against the open cards.
  if (EnJuego()) {
    // Something on the table still fits the last card: the game goes on.
    bool fits = false;
    for (Carta* c : j->Mesa())
      if (c && c->EsPinchable() && std::abs(c->GetNumero() - Top()) == 1) fits = true;
    EXPECT_TRUE(fits);
  } else {
    EXPECT_EQ(j->GetFase(), static_cast<int>(TipoFase::GOver));
    EXPECT_TRUE(j->Mazo().empty());
  }
}

TEST_F(Mesa, ClockGivesStageTimesAndHurries) {
  struct Case {
    int tipo;
    float seconds;
  };
  for (const Case& k : {Case{1, 120}, Case{2, 60}}) {
    SCOPED_TRACE(k.tipo);
    Jugar(k.tipo, 6);
    Reloj* r = j->_controlReloj;
    // 0.1 / 6 is one frame of 1/60 second, the time already run when play begins.
    EXPECT_NEAR(r->GetTime(), k.seconds - 0.1f / 6, 0.2f);
    EXPECT_TRUE(r->IsRelojOn());
    EXPECT_FALSE(r->IsHurry());
    // Leaves about 29.95 seconds on the clock, just inside the last 30, where the hurry must be
    // on.
    Esperar(r->GetTime() - 30 + 0.05);
    EXPECT_TRUE(r->IsHurry());
    Esperar(r->GetTime() + 0.5);
    // Half a second past the end the clock reads exactly zero, never a negative time.
    EXPECT_EQ(r->GetTime(), 0);
    EXPECT_EQ(j->GetFase(), static_cast<int>(TipoFase::GOver));
  }
}

TEST_F(Mesa, ClearedStageTurnsTimeLeftIntoPoints) {
  Jugar(1, 7);
  Reloj* r = j->_controlReloj;
  Esperar(10);
  const float left = r->GetTime();
  const int score = j->Ptos();
  const size_t stock = j->Mazo().size();
  j->BotonIrPuntos();
  bool drained = false;
  for (int f = 0; f < 60 * 20 && j->GetFase() == static_cast<int>(TipoFase::Puntos); ++f) {
    Frames(1);
    // Sampled in every frame because the empty clock exists only during the count; the next stage
    // sets it again.
    drained |= r->GetTime() == 0 && !r->IsRelojOn();
  }
  EXPECT_TRUE(drained);
  // The next stage is dealt with the bonus in the score and a shorter clock.
  EXPECT_EQ(j->GetFase(), static_cast<int>(TipoFase::Reparto));
  // Each 1.25 seconds left pay 16 points, and a started step counts in full. With 109.9 seconds,
  // 87.92 rounds up to 88 steps, or 1408 points; an untouched stock of 31 cards adds 930.
  const int steps = static_cast<int>(std::ceil(left / 1.25f));
  EXPECT_EQ(j->Ptos(), score + steps * 16 + static_cast<int>(stock) * 30);
  EXPECT_EQ(j->Stage(), 2);
  // Stage 2 of the fun game has 5 seconds less than the 120 of stage 1.
  EXPECT_FLOAT_EQ(r->GetTime(), 115);
}

// A routine started inside a frame (the deal starting the clock, a press
// starting a flight) takes one step in that frame, not two.
TEST_F(Mesa, PlayStartsAndPressesStepOnceInTheirFrame) {
  Abrir(1, 9);
  Reloj* r = j->_controlReloj;
  // Advances one frame at a time to stop on the very frame play begins; a longer wait would hide a
  // double step.
  for (int f = 0; f < 400 && !EnJuego(); ++f) Frames(1);
  ASSERT_TRUE(EnJuego());
  EXPECT_FLOAT_EQ(r->GetTime(), 120 - 1.f / 60) << "the clock's first frame counted twice";

  Carta* top = j->Mazo().front();
  const eng::Vec2 from = top->gameObject()->localPosition;
  const eng::Vec2 at = E().camera.WorldToDesign(top->gameObject()->WorldPosition());
  // Press and release are queued together, so the draw and its first flight step both fall in the
  // single frame run next.
  E().InjectEvent({plat::InputKind::PointerDown, at.x, at.y, 0, {}});
  E().InjectEvent({plat::InputKind::PointerUp, at.x, at.y, 0, {}});
  Frames(1);
  // The card belongs to the waste pile at once, while it is still in flight.
  ASSERT_EQ(j->Poza()[0], top);
  const float step = eng::Vec2::Distance(from, top->gameObject()->localPosition);
  EXPECT_NEAR(step, 0.8f * 50 / 60, 1e-3) << "one flight step of 0.8 x 50 units a second";
}

// Two fingers landing in one frame on two cards that both fit the waste top: the table
// takes one press a frame, so the first plays and the second is no touch at all (judged
// against the new top it would be a miss, and two touches 0 ms apart, which no replay of
// the game's line accepts). A finger of the next frame is judged again. The browser's
// touch input is held to the same.
TEST_F(Mesa, TwoFingersInOneFrameAreOneTouch) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Jugar(0, seed);
    std::vector<int> caben;
    for (int s = 0; s < 28; ++s) {
      Carta* c = j->Mesa()[static_cast<size_t>(s)];
      if (c && c->EsPinchable() && std::abs(c->GetNumero() - Top()) == 1) caben.push_back(s);
    }
    if (caben.size() < 2) continue;
    // Looks the card up in its slot at each call, so it may be used only while that slot is
    // filled.
    auto en = [&](int s) {
      return E().camera.WorldToDesign(
          j->Mesa()[static_cast<size_t>(s)]->gameObject()->WorldPosition());
    };
    const eng::Vec2 a = en(caben[0]), b = en(caben[1]);
    // The last number tells the fingers apart: 1 and 2 go down before either is lifted.
    E().InjectEvent({plat::InputKind::PointerDown, a.x, a.y, 1, {}});
    E().InjectEvent({plat::InputKind::PointerDown, b.x, b.y, 2, {}});
    E().InjectEvent({plat::InputKind::PointerUp, a.x, a.y, 1, {}});
    E().InjectEvent({plat::InputKind::PointerUp, b.x, b.y, 2, {}});
    Frames(1);
    EXPECT_EQ(j->Mesa()[static_cast<size_t>(caben[0])], nullptr) << "seed " << seed;
    EXPECT_NE(j->Mesa()[static_cast<size_t>(caben[1])], nullptr) << "seed " << seed;
    EXPECT_TRUE(j->Perfect()) << "the second finger is no miss: the frame took one press";
    const eng::Vec2 c = en(caben[1]);
    E().InjectEvent({plat::InputKind::PointerDown, c.x, c.y, 3, {}});
    E().InjectEvent({plat::InputKind::PointerUp, c.x, c.y, 3, {}});
    Frames(1);
    // Both cards were one away from the old top, so they differ from each other by 0 or 2 and the
    // second cannot follow the first. With a top of 5, the pair is 4 and 4, 6 and 6, or 4 and 6.
    EXPECT_FALSE(j->Perfect()) << "a finger of the next frame is judged again (a miss here)";
    return;
  }
  FAIL() << "no deal of the first 40 seeds has two cards fitting the first waste card";
}

// Cards fly in the anchor's frame: a draw during the miss shake goes straight
// from the stock to the waste pile, and the anchor never moves.
TEST_F(Mesa, FlightDuringTheMissShakeKeepsItsLine) {
  Jugar(0, 5);
  auto slot = Buscar([](int v, int t) { return std::abs(v - t) != 1; });
  ASSERT_TRUE(slot);
  TocarSlot(*slot);  // a miss: the shake starts
  Frames(6);         // 0.1 s: the table is well off its rest position
  ASSERT_TRUE(EnJuego());
  eng::GameObject* eje = j->_ejeJuego;
  Carta* c = j->Mazo().front();
  TocarMazo();
  bool moved = false;
  for (int f = 0; f < 30 && c->Volando(); ++f) {
    Frames(1);
    // The local position leaves out any movement of the parents, so a shaking table does not show
    // in it.
    const eng::Vec2 p = c->gameObject()->localPosition;
    EXPECT_NEAR(p.y, j->EjePoza().y, 1e-5) << "frame " << f;
    EXPECT_GE(p.x, j->EjeMazo().x - 1e-5f);
    EXPECT_LE(p.x, j->EjePoza().x + 1e-5f);
    moved = true;
  }
  // Without this, a card that never took off would skip the loop and pass with no position
  // checked.
  EXPECT_TRUE(moved);
  EXPECT_FALSE(c->Volando());
  EXPECT_NEAR(eng::Vec2::Distance(c->gameObject()->localPosition, j->EjePoza()), 0, 1e-5);
  EXPECT_EQ(eje->localPosition.x, 0);
  EXPECT_EQ(eje->localPosition.y, 0);
}

// Every inactive object of the table scene may be copied as a template; no
// copy may keep a reference into the object it was copied from.
TEST_F(Mesa, CopiesOfTheTableTemplatesPointIntoThemselves) {
  // Captured around the opening of the scene, so that a report of an unset reference fails the
  // test.
  testing::internal::CaptureStderr();
  Abrir(1, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("unset"), std::string::npos);
  std::vector<eng::GameObject*> plantillas;
  std::vector<eng::GameObject*> pila = E().Roots();
  while (!pila.empty()) {
    eng::GameObject* o = pila.back();
    pila.pop_back();
    // Stops at the topmost inactive object of each branch and takes it as a template with all its
    // descendants; only active objects are searched further down.
    if (!o->ActiveSelf())
      plantillas.push_back(o);
    else
      pila.insert(pila.end(), o->Children().begin(), o->Children().end());
  }
  ASSERT_GE(plantillas.size(), 10u);
  eng::GameObject* destino = E().CreateObject("Copias");
  destino->SetActive(false);  // the copies only need to exist, not to play
  int vistas = 0;
  for (eng::GameObject* p : plantillas) {
    SCOPED_TRACE(p->name);
    // The addresses of the template's objects and components at every depth. A copy may refer to
    // things outside the template, but to nothing in this set.
    std::set<const void*> dentro;
    std::vector<eng::GameObject*> sub{p};
    while (!sub.empty()) {
      eng::GameObject* o = sub.back();
      sub.pop_back();
      dentro.insert(o);
      for (auto& c : o->Components()) dentro.insert(c.get());
      sub.insert(sub.end(), o->Children().begin(), o->Children().end());
    }
    std::vector<eng::GameObject*> copia{E().Instantiate(*p, destino)};
    while (!copia.empty()) {
      eng::GameObject* o = copia.back();
      copia.pop_back();
      for (auto& c : o->Components()) {
        // Called for each reference a component declares, with the field's name and the address it
        // points to.
        eng::RefVisitor v(nullptr, [&](const char* campo, const void* a, bool) {
          ++vistas;
          EXPECT_FALSE(dentro.count(a))
              << eng::TypeName(*c) << "." << campo << " points into its template";
        });
        c->References(v);
      }
      copia.insert(copia.end(), o->Children().begin(), o->Children().end());
    }
  }
  // Guards against an empty pass: if the components reported no references, nothing above would
  // have been compared.
  EXPECT_GT(vistas, 20);
}

TEST_F(Mesa, ClassicTableHasNoClock) {
  Jugar(0, 8);
  EXPECT_FALSE(j->_controlReloj->IsRelojOn());
  // Longer than the 120 seconds a timed first stage lasts, so a clock running unseen would have
  // ended the game.
  Esperar(200);
  EXPECT_TRUE(EnJuego());
}

}  // namespace
