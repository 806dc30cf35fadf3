// The end of a stage and of a game on the real table: the point count, the
// roulette between stages, abandoning, the end effects and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "MesaJugada.h"
#include "app/Estado.h"
#include "app/Guion.h"
#include "clock/Reloj.h"
#include "fx/ControlFx.h"
#include "roulette/Ruleta.h"

namespace {

using eng::E;

bool Fase(const Juego* j, TipoFase f) { return j->GetFase() == static_cast<int>(f); }

// Fixture for what follows play: the tests clear stages by control instead of by cards, then run
// frames and check when the phase changes. Times count frames at 60 a second, not wall time.
class Final : public Mesa {
 protected:
  // Runs frames until `hecho` holds (at most `s` seconds); the seconds it took.
  double Hasta(const std::function<bool()>& hecho, double s = 30) {
    // The condition is tested before the first frame, so one already true gives 0. A timeout is
    // not reported: the result is then `s`, and the caller has to check the state it waited for.
    int f = 0;
    while (!hecho() && f < s * 60) {
      Frames(1);
      ++f;
    }
    return f / 60.0;
  }
  // Clears the stage in play with the table's points control.
  void Despejar() {
    // A fatal assertion leaves this helper alone, not the test that called it.
    ASSERT_TRUE(EnJuego());
    j->BotonIrPuntos();
  }
  Ruleta* ruleta() const { return j->_ruleta; }
  bool RuletaVisible() const { return ruleta()->gameObject()->ActiveInHierarchy(); }
};

TEST_F(Final, PointCountPaysThirtyAStockCardAfterTheLastOne) {
  struct Case {
    int dejar;  // stock cards left when the stage is cleared
  };
  // With 5 cards left the draws are due at 2.0 to 2.4 s, the 150 points at 2.5 s and the next deal
  // at 5.0 s. With none left the deal comes at 4.5 s and nothing is paid.
  for (const Case& k : {Case{5}, Case{1}, Case{0}}) {
    SCOPED_TRACE(k.dejar);
    Jugar(0, 11);
    while (static_cast<int>(j->Mazo().size()) > k.dejar) TocarMazo();
    Frames(30);  // the last draw lands
    const int score = j->Ptos();
    Despejar();
    EXPECT_TRUE(Fase(j, TipoFase::Puntos));
    TocarSlot(27);  // touches do not count any more
    EXPECT_EQ(j->Ptos(), score);
    // 2 s, then one card every 0.1 s face down to the waste pile.
    std::vector<double> robos;
    int t = 0;
    size_t antes = j->Mazo().size();
    int pagado = -1;
    while (t < 60 * 10) {
      Frames(1);
      ++t;
      if (Fase(j, TipoFase::Reparto)) break;
      if (j->Mazo().size() != antes) {
        antes = j->Mazo().size();
        robos.push_back(t / 60.0);
        EXPECT_FALSE(j->Poza()[0]->EsPinchable()) << "drawn face down";
        EXPECT_EQ(j->Ptos(), score) << "the stock bonus comes in one sum";
      }
      if (pagado < 0 && j->Ptos() != score) pagado = t;
    }
    ASSERT_EQ(static_cast<int>(robos.size()), k.dejar);
    for (size_t i = 0; i < robos.size(); ++i) EXPECT_NEAR(robos[i], 2.0 + 0.1 * i, 1.5 / 60) << i;
    const double finCuenta = 2.0 + 0.1 * k.dejar;
    if (k.dejar > 0)
      EXPECT_NEAR(pagado / 60.0, finCuenta, 1.5 / 60);
    else
      EXPECT_EQ(pagado, -1) << "nothing to pay";
    // Then 1 s and 1.5 s before the next deal.
    EXPECT_NEAR(t / 60.0, finCuenta + 2.5, 1.5 / 60);
    EXPECT_EQ(j->Stage(), 2);
    EXPECT_EQ(j->Ptos(), score + 30 * k.dejar);
  }
}

TEST_F(Final, WasteTopFliesBackAndTheCardsBelowGoBeforeTheNextDeal) {
  Jugar(0, 12);
  for (int i = 0; i < 4; ++i) TocarMazo();
  Frames(30);
  Despejar();
  // 27 stock cards counted by 4.7 s; 1 s later the waste top goes back.
  Esperar(5.5);
  // The pointer is held through the flight, since this card must still be there at the end while
  // the three below it are gone.
  Carta* top = j->Poza()[0];
  ASSERT_NE(j->Poza()[3], nullptr);
  EXPECT_GT(eng::Vec2::Distance(top->gameObject()->WorldPosition(), j->EjeMazo()), 1);
  Esperar(0.5);
  EXPECT_EQ(j->Poza()[1], nullptr);
  EXPECT_EQ(j->Poza()[2], nullptr);
  EXPECT_EQ(j->Poza()[3], nullptr);
  EXPECT_LT(eng::Vec2::Distance(top->gameObject()->WorldPosition(), j->EjeMazo()), 0.01f);
  // About 6.0 s have passed since the clear; the deal is due at 5.7 + 1.5 = 7.2 s.
  EXPECT_TRUE(Fase(j, TipoFase::Puntos)) << "the next deal comes 1.5 s later";
}

TEST_F(Final, RouletteFollowsEverySecondClearedStageAndPaysItsPrize) {
  struct Case {
    int tipo;
    uint64_t seed;
  };
  // Points and fireworks of the seven cards in ascending order. The cards read from the scene are
  // sorted the same way, so their places on screen do not matter, and 500 has to appear twice.
  const std::vector<std::pair<int, int>> tabla{{100, 3},   {200, 6},   {500, 9},  {500, 9},
                                               {1000, 12}, {2000, 15}, {4000, 20}};
  for (const Case& k : {Case{0, 21}, Case{1, 22}}) {
    SCOPED_TRACE(k.tipo);
    Jugar(k.tipo, k.seed);
    std::vector<int> conRuleta;
    std::set<uint64_t> cartasVistas;  // ids: a freed object's address comes back
    for (int stage = 1; stage <= 6; ++stage) {
      ASSERT_EQ(j->Stage(), stage);
      Despejar();
      // The count can end in a deal or in the roulette, so this waits for its end and the
      // roulette's visibility then decides between them.
      Hasta([&] { return !Fase(j, TipoFase::Puntos); });
      if (!RuletaVisible()) {
        EXPECT_TRUE(Fase(j, TipoFase::Reparto));
        Hasta([&] { return EnJuego(); });
        continue;
      }
      conRuleta.push_back(stage);
      EXPECT_TRUE(Fase(j, TipoFase::Bonus));
      for (Carta* c : j->Mesa()) EXPECT_EQ(c, nullptr) << "the table is cleared";
      EXPECT_TRUE(j->Mazo().empty());
      Frames(30);
      std::vector<std::pair<int, int>> premios;
      for (CartaRuleta* c : ruleta()->Cartas()) {
        premios.emplace_back(c->Ptos(), c->Fuegos());
        EXPECT_TRUE(cartasVistas.insert(c->gameObject()->Id()).second)
            << "fresh cards every showing";
      }
      std::sort(premios.begin(), premios.end());
      EXPECT_EQ(premios, tabla);
      const int elegida = stage % 7;
      const int premio = ruleta()->Cartas()[static_cast<size_t>(elegida)]->Ptos();
      const int score = j->Ptos();
      E().TapCollider(ruleta()->Cartas()[static_cast<size_t>(elegida)]->_col);
      Hasta([&] { return !RuletaVisible(); });
      EXPECT_TRUE(Fase(j, TipoFase::Reparto));
      EXPECT_EQ(j->Ptos(), score + premio);
      EXPECT_EQ(j->Stage(), stage + 1);
      Esperar(3);
      EXPECT_EQ(j->Ptos(), score + premio) << "paid once";
      Hasta([&] { return EnJuego(); });
    }
    EXPECT_EQ(conRuleta, (std::vector<int>{2, 4, 6}));
  }
}

// Clears two stages to reach the roulette, then picks slot 3 and times the bursts from the moment
// its clip becomes "si", not from the tap.
TEST_F(Final, RouletteFireworksGoOffASecondAfterThePickedCardArrives) {
  Jugar(0, 23);
  for (int s = 0; s < 2; ++s) {
    Despejar();
    Hasta([&] { return !Fase(j, TipoFase::Puntos); });
    if (s == 0) Hasta([&] { return EnJuego(); });
  }
  ASSERT_TRUE(RuletaVisible());
  Frames(30);
  CartaRuleta* c = ruleta()->Cartas()[3];
  const int fuegos = c->Fuegos();
  E().TapCollider(c->_col);
  Hasta([&] { return c->_anim->CurrentClip() == "si"; });
  // Fireworks come out of the effects controller, one every 0.1 s.
  auto contar = [&] {
    int n = 0;
    for (eng::GameObject* o : j->_controlFx->gameObject()->Children())
      if (o->name == "Fuegos" && o->ActiveSelf() && !o->IsDestroyed()) ++n;
    return n;
  };
  // These 57 frames stop just short of the full second, so a burst seen here would be early.
  Esperar(0.95);
  EXPECT_EQ(contar(), 0);
  // Ids are gathered over time because a burst may be gone before the last one starts, and a
  // single count could then fall short. The largest prize has 20 fireworks at 0.1 s, about 2 s,
  // which the 3 s window holds.
  std::set<uint64_t> vistos;
  for (int f = 0; f < 60 * 3; ++f) {
    Frames(1);
    for (eng::GameObject* o : j->_controlFx->gameObject()->Children())
      if (o->name == "Fuegos" && o->ActiveSelf() && !o->IsDestroyed()) vistos.insert(o->Id());
  }
  EXPECT_EQ(static_cast<int>(vistos.size()), fuegos);
}

TEST_F(Final, ExitControlAbandonsOnlyDuringPlay) {
  struct Case {
    const char* cuando;
    std::function<void()> llegar;
    bool termina;
  };
  // Each entry opens a table of its own and stops at the wanted moment. In the counting case the
  // tap comes 1 s after the clear and the check at 1.5 s, still within the 2 s before the first
  // draw.
  const std::vector<Case> casos{
      {"dealing", [this] { Abrir(0, 31), Esperar(2); }, false},
      {"counting", [this] { Jugar(0, 31), Despejar(), Esperar(1); }, false},
      {"play", [this] { Jugar(0, 31); }, true},
  };
  for (const Case& k : casos) {
    SCOPED_TRACE(k.cuando);
    k.llegar();
    const int fase = j->GetFase();
    E().TapCollider(E().FindObject("Salir")->GetComponent<eng::BoxCollider2D>());
    Frames(30);
    if (!k.termina) {
      EXPECT_EQ(j->GetFase(), fase);
      EXPECT_FALSE(j->Anulada());
      continue;
    }
    EXPECT_TRUE(Fase(j, TipoFase::GOver));
    EXPECT_TRUE(j->Anulada());
    EXPECT_FALSE(j->VideoUsado()) << "no video loaded: no offer";
    EXPECT_EQ(sesion->perfil().DatosPartidas[0], 0) << "an abandoned game counts for nothing";
    EXPECT_EQ(sesion->perfil().DatosRecords[0], 0);
  }
}

// The profile is fresh, so a score above zero is a record unless the game is abandoned. Clearing
// the first stage earns that score through the stock cards left.
TEST_F(Final, EndEffectPlaysSevenGameSecondsFireworksOnlyForANewRecord) {
  struct Case {
    const char* que;
    bool anular;  // abandoned: never a record
    bool record;
  };
  for (const Case& k : {Case{"record", false, true}, Case{"abandoned", true, false}}) {
    SCOPED_TRACE(k.que);
    Jugar(0, 41);
    // Score something, then lose the game by abandoning or by the stage running dry.
    Despejar();
    Hasta([&] { return EnJuego(); });
    ASSERT_GT(j->Ptos(), 0);
    if (k.anular) {
      j->BotonExit();
    } else {
      while (EnJuego() && !j->Mazo().empty()) TocarMazo();
      if (EnJuego()) j->IrGameOver();  // the clock of a classic table never runs out
    }
    ASSERT_TRUE(Fase(j, TipoFase::GOver));
    EXPECT_EQ(j->_controlFx->_fxWin->ActiveSelf(), k.record);
    EXPECT_EQ(j->_controlFx->_fxGOver->ActiveSelf(), !k.record);
    std::set<uint64_t> fuegos;
    auto mirar = [&] {
      for (eng::GameObject* o : j->_controlFx->gameObject()->Children())
        if (o->name == "FuegosHud" && o->ActiveSelf() && !o->IsDestroyed()) fuegos.insert(o->Id());
    };
    // A pause holds the effect: the scene stays.
    Core::Superviviente()->SetPausa(true);
    // Longer than the 7 s effect, so one that ran on through the pause would have left the scene
    // by now.
    Esperar(10);
    EXPECT_TRUE(fuegos.empty());
    Core::Superviviente()->SetPausa(false);
    // The scene's objects are destroyed when it goes, so the loop asks the engine about the id
    // instead of using `j`.
    const uint64_t escena = j->gameObject()->Id();
    int f = 0;
    while (E().Alive(escena) && f < 60 * 10) {
      // Looks before the frame runs, while the check in the loop condition still vouches for `j`;
      // the frame may be the one that destroys it.
      mirar();
      Frames(1);
      ++f;
    }
    EXPECT_NEAR(f / 60.0, 7.0, 2.5 / 60);
    // 7 / 0.18 is about 38.9, so 37 to 40 bursts pass.
    if (k.record)
      EXPECT_NEAR(static_cast<double>(fuegos.size()), 7.0 / 0.18, 2.0);
    else
      EXPECT_TRUE(fuegos.empty());
    EXPECT_TRUE(sesion->store().HasKey("wrecord0")) << "world records stored on the way out";
    Frames(1);
    EXPECT_EQ(E().SceneName(), "Loading");
    EXPECT_FALSE(Core::Superviviente()->GetTipoCarga()) << "the load target is the menu";
  }
}

// Drives the roulette through script lines. The runner returns 0 when the script went through and
// 2 for a tap it refuses.
TEST_F(Final, HeadlessCommandsTapTheRouletteAndStateShowsIt) {
  auto correr = [](const std::string& guion, std::string* salida) {
    std::istringstream in(guion);
    std::ostringstream out;
    const int rc = EjecutarGuion(in, 1.0 / 60, out, "guion");
    *salida = out.str();
    return rc;
  };
  std::string out;
  Jugar(0, 61);
  EXPECT_EQ(correr("tap roulette 2\n", &out), 2) << "no roulette on screen";
  EXPECT_EQ(correr("state\n", &out), 0);
  EXPECT_NE(out.find("\"roulette\":null"), std::string::npos) << out;
  for (int s = 0; s < 2; ++s) {
    j->BotonIrPuntos();
    Hasta([&] { return !Fase(j, TipoFase::Puntos); });
    if (s == 0) Hasta([&] { return EnJuego(); });
  }
  ASSERT_TRUE(RuletaVisible());
  EXPECT_EQ(correr("tap roulette 7\n", &out), 2) << "slots are 0 to 6";
  // The script prints two states, one line each: the first before the tap and the second one frame
  // after it.
  ASSERT_EQ(correr("wait 0.5\nstate\ntap roulette 4\nframes 1\nstate\n", &out), 0);
  std::istringstream lineas(out);
  std::string antes, despues, fin;
  std::getline(lineas, antes);
  std::getline(lineas, despues);
  // Expected text, built from the live cards in slot order while the roulette is still up. A card
  // of 100 points and 3 fireworks gives {"points":100,"fireworks":3}; what follows the list shows
  // the pick.
  std::string slots = "\"roulette\":{\"slots\":[";
  for (int i = 0; i < 7; ++i) {
    const CartaRuleta* c = ruleta()->Cartas()[static_cast<size_t>(i)];
    slots += (i ? "," : "") + std::string("{\"points\":") + std::to_string(c->Ptos()) +
             ",\"fireworks\":" + std::to_string(c->Fuegos()) + "}";
  }
  ASSERT_EQ(correr("wait 4\nstate\n", &fin), 0);
  EXPECT_NE(antes.find(slots + "],\"picked\":null}"), std::string::npos) << antes;
  EXPECT_NE(despues.find(slots + "],\"picked\":4}"), std::string::npos) << despues;
  EXPECT_NE(fin.find("\"roulette\":null"), std::string::npos) << fin;
  EXPECT_NE(fin.find("\"phase\":1"), std::string::npos) << "the next stage is dealt";
}

}  // namespace

namespace {

// The roulette's seven cards take the keyboard's highlight; a press picks the
// highlighted one, as a finger's tap on it does.
TEST_F(Final, TheKeysPickARouletteCard) {
  Jugar(0, 61);
  for (int s = 0; s < 2; ++s) {
    j->BotonIrPuntos();
    Hasta([&] { return !Fase(j, TipoFase::Puntos); });
    if (s == 0) Hasta([&] { return EnJuego(); });
  }
  ASSERT_TRUE(RuletaVisible());
  Esperar(0.5);
  // One frame runs after the event, so the highlight or pick it causes can be read at once.
  auto nav = [](plat::Nav n) {
    plat::InputEvent e;
    e.kind = plat::InputKind::Navigate;
    e.nav = n;
    E().InjectEvent(e);
    E().Frame(1.f / 60, false);
  };
  auto foco = [] {
    auto f = E().Highlighted();
    return f ? f->name : std::string();
  };
  nav(plat::Nav::Right);
  EXPECT_EQ(foco(), "Pausa") << "the first key shows the scene's first target";
  nav(plat::Nav::Down);
  ASSERT_EQ(foco().rfind("CartaRuleta", 0), 0u) << foco();
  std::set<std::string> vistas;
  // Six steps cross seven cards from end to end, so eight reach the left edge from whichever card
  // the highlight landed on; the extra ones must leave it there.
  for (int i = 0; i < 8; ++i) nav(plat::Nav::Left);
  // Notes the card, then moves: six moves visit seven cards, and the last is noted after the loop.
  for (int i = 0; i < 6; ++i) {
    vistas.insert(foco());
    nav(plat::Nav::Right);
  }
  vistas.insert(foco());
  EXPECT_EQ(vistas.size(), 7u) << "left to right over all seven cards";
  // The highlight gives a collider while the state reports a slot, so the card is looked up by the
  // object they share.
  const eng::BoxCollider2D* elegida = E().Highlighted()->collider;
  int slot = -1;
  for (int i = 0; i < 7; ++i)
    if (ruleta()->Cartas()[static_cast<size_t>(i)]->gameObject() == elegida->gameObject()) slot = i;
  ASSERT_EQ(slot, 6) << "the rightmost after the walk";
  nav(plat::Nav::Press);
  const std::string estado = EstadoJson();
  EXPECT_NE(estado.find("\"picked\":6"), std::string::npos) << estado;
}

}  // namespace
