// The table played with the keyboard and a pad, on the real scene headless:
// the highlight's moves in the table's rows, presses that are a finger's
// taps, the draw key, the pause, the mouse taking over, held keys.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MesaJugada.h"
#include "app/Bot.h"
#include "core/Core.h"
#include "menus/CanvasMenu.h"
#include "table/FocoMesa.h"
#include "table/Juego.h"

namespace {

using plat::InputKind;
using plat::Nav;

class Teclado : public Mesa {
 protected:
  static plat::InputEvent Ev(Nav n) {
    plat::InputEvent e;
    e.kind = InputKind::Navigate;
    e.nav = n;
    return e;
  }
  static plat::InputEvent Ev(InputKind k) {
    plat::InputEvent e;
    e.kind = k;
    return e;
  }
  // The events of one frame, then that frame.
  void En1Frame(const std::vector<plat::InputEvent>& evs) {
    for (const auto& e : evs) eng::E().InjectEvent(e);
    Frames(1);
  }
  void Pulsar(Nav n) { En1Frame({Ev(n)}); }
  std::string Foco() const {
    auto f = eng::E().Highlighted();
    return f ? f->name : "";
  }
  // Moves the highlight (shown) onto the target named `nombre`, by arrows alone.
  bool LlevarA(const std::string& nombre) {
    if (Foco().empty()) Pulsar(Nav::Down);  // the first key shows it
    for (Nav n : {Nav::Down, Nav::Up})
      for (int i = 0; i < 6 && Foco() != nombre; ++i) {
        for (int k = 0; k < 12 && Foco() != nombre; ++k) Pulsar(Nav::Left);
        for (int k = 0; k < 12 && Foco() != nombre; ++k) Pulsar(Nav::Right);
        if (Foco() != nombre) Pulsar(n);
      }
    return Foco() == nombre;
  }
  // What a press changed: the stock, the waste, the score and what can be touched.
  std::string Resumen() const {
    std::ostringstream s;
    s << "stock " << j->Mazo().size() << " waste";
    for (Carta* c : j->Poza())
      if (c) s << " " << c->GetNumero();
    s << " score " << j->Ptos() << " combo " << j->ComboActual() << " open";
    for (size_t n = 0; n < 28; ++n)
      if (Carta* c = j->Mesa()[n]; c && c->_col->IsActiveAndEnabled()) s << " " << n;
    return s.str();
  }
  // A finger's tap where the target's collider lies on the screen.
  void Dedo(const std::string& nombre) {
    eng::BoxCollider2D* col = nullptr;
    if (nombre == "stock")
      col = j->Mazo().front()->_col;
    else
      col = j->Mesa()[static_cast<size_t>(std::stoi(nombre.substr(5)))]->_col;
    eng::E().TapAt(eng::E().camera.WorldToDesign(col->WorldCentre()));
    Frames(1);
  }
};

TEST_F(Teclado, ArrowsFollowTheRowsAndReachTheStockSkippingCoveredCards) {
  Jugar(0, 7);
  EXPECT_EQ(Foco(), "") << "hidden until a key";
  Pulsar(Nav::Right);
  EXPECT_EQ(Foco(), "slot 18") << "the first key shows the highlight and moves nothing";
  struct Paso {
    Nav nav;
    std::string foco;
  };
  // At the deal only the bottom row is open: up from it skips the covered
  // rows to the buttons at the top.
  const std::vector<Paso> pasos = {
      {Nav::Right, "slot 19"}, {Nav::Right, "slot 20"}, {Nav::Left, "slot 19"},
      {Nav::Down, "stock"},    {Nav::Down, "stock"},    {Nav::Up, "slot 20"},
      {Nav::Left, "slot 19"},  {Nav::Left, "slot 18"},  {Nav::Left, "slot 18"},
      {Nav::Up, "Pausa"},      {Nav::Right, "Salir"},   {Nav::Down, "slot 27"},
  };
  for (const Paso& p : pasos) {
    Pulsar(p.nav);
    EXPECT_EQ(Foco(), p.foco) << static_cast<int>(p.nav);
  }
}

TEST_F(Teclado, TheHighlightOnlyEverRestsOnWhatCanBeTouched) {
  Jugar(1, 11);
  Pulsar(Nav::Down);
  // Play the stage with the greedy player and wander between its moves.
  const Nav paseo[] = {Nav::Up, Nav::Left, Nav::Up, Nav::Right, Nav::Right, Nav::Down, Nav::Up};
  std::set<std::string> vistos;
  for (int guard = 0; guard < 120 && EnJuego(); ++guard) {
    Pulsar(paseo[guard % 7]);
    const std::string f = Foco();
    vistos.insert(f);
    if (f.rfind("slot ", 0) == 0) {
      Carta* c = j->Mesa()[static_cast<size_t>(std::stoi(f.substr(5)))];
      ASSERT_TRUE(c && c->_col->IsActiveAndEnabled()) << f << " is covered or gone";
    } else {
      ASSERT_TRUE(f == "stock" || f == "Pausa" || f == "Salir") << f;
    }
    Jugada jd = ElegirJugada(*j);
    if (jd.tipo == Jugada::Carta)
      TocarSlot(jd.slot);
    else if (jd.tipo == Jugada::Robar)
      TocarMazo();
    Frames(1);
  }
  bool filaAlta = false;  // the walk reached a card above the bottom row once it opened
  for (const std::string& f : vistos)
    if (f.rfind("slot ", 0) == 0 && std::stoi(f.substr(5)) < 18) filaAlta = true;
  EXPECT_TRUE(filaAlta);
}

// Enter, Space and the pad's A on the highlight do what a finger's tap there
// does: a card that plays, one that misses, the stock.
TEST_F(Teclado, APressIsAFingersTap) {
  struct Caso {
    std::string objetivo;
    plat::InputEvent pulsacion;
  };
  const std::vector<Caso> casos = {
      {"slot 18", Ev(InputKind::KeyEnter)}, {"slot 22", Ev(Nav::Press)},
      {"slot 27", Ev(InputKind::KeyEnter)}, {"stock", Ev(Nav::Press)},
      {"slot 24", Ev(Nav::Press)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.objetivo);
    Jugar(0, 5);
    const std::string antes = Resumen();
    Dedo(c.objetivo);
    const std::string conDedo = Resumen();
    Jugar(0, 5);
    ASSERT_EQ(Resumen(), antes);
    ASSERT_TRUE(LlevarA(c.objetivo));
    En1Frame({c.pulsacion});
    EXPECT_EQ(Resumen(), conDedo);
  }
}

TEST_F(Teclado, TheDrawKeyDrawsFromAnywhereButNotUnderThePause) {
  Jugar(0, 3);
  const size_t mazo = j->Mazo().size();
  Pulsar(Nav::Draw);
  EXPECT_EQ(j->Mazo().size(), mazo - 1) << "the highlight hidden";
  EXPECT_EQ(Foco(), "");
  ASSERT_TRUE(LlevarA("slot 23"));
  Pulsar(Nav::Draw);
  EXPECT_EQ(j->Mazo().size(), mazo - 2);
  EXPECT_EQ(Foco(), "slot 23") << "the highlight stays where it was";
  Pulsar(Nav::Pause);
  ASSERT_EQ(j->_canvasMenu->NumCanvas, 0);
  Pulsar(Nav::Draw);
  EXPECT_EQ(j->Mazo().size(), mazo - 2);
}

TEST_F(Teclado, StartPausesAndTheKeysWorkThePausePanel) {
  Jugar(0, 3);
  Pulsar(Nav::Pause);
  EXPECT_EQ(j->_canvasMenu->NumCanvas, 0);
  EXPECT_TRUE(Core::Superviviente()->GetPausa());
  Pulsar(Nav::Pause);
  EXPECT_EQ(j->_canvasMenu->NumCanvas, -1) << "Start again resumes";
  Pulsar(Nav::Pause);
  Pulsar(Nav::Down);
  EXPECT_EQ(Foco(), "Reanudar") << "the first key under the pause shows resume, not a switch";
  Pulsar(Nav::Down);
  const std::string f = Foco();
  EXPECT_TRUE(!f.empty() && f.rfind("slot ", 0) != 0 && f != "stock" && f != "Pausa" &&
              f != "Salir")
      << "under the pause only the panel's buttons: " << f;
  ASSERT_TRUE(LlevarA("Reanudar"));
  En1Frame({Ev(Nav::Press)});
  Esperar(0.5);
  EXPECT_EQ(j->_canvasMenu->NumCanvas, -1);
  EXPECT_FALSE(Core::Superviviente()->GetPausa());
  EXPECT_EQ(Foco().rfind("slot ", 0), 0u) << "back on the table: " << Foco();
}

// Salir acts a quarter of a second after its tap; a pause opened meanwhile,
// in either order, must not outlive the game it paused.
TEST_F(Teclado, APauseOpenedAsTheGameIsAbandonedClosesWithIt) {
  for (bool pausaPrimero : {false, true}) {
    SCOPED_TRACE(pausaPrimero ? "pause in the same frame" : "pause three frames later");
    Jugar(0, 3);
    eng::BoxCollider2D* salir = eng::E().FindObject("Salir")->GetComponent<eng::BoxCollider2D>();
    if (pausaPrimero) {
      eng::E().TapCollider(salir);
      Pulsar(Nav::Pause);
    } else {
      eng::E().TapCollider(salir);
      Frames(3);
      Pulsar(Nav::Pause);
    }
    Esperar(1);
    EXPECT_FALSE(eng::E().Paused());
    EXPECT_EQ(j->_canvasMenu->NumCanvas, -1) << "no pause panel over the game's end";
    Esperar(9);
    EXPECT_EQ(eng::E().SceneName(), "Loading") << "the end's seven seconds ran";
  }
}

TEST_F(Teclado, TheMouseHidesTheHighlightAndTheNextKeyBringsItBackInPlace) {
  Jugar(0, 3);
  ASSERT_TRUE(LlevarA("slot 21"));
  plat::InputEvent mover = Ev(InputKind::PointerMove);
  mover.x = 100;
  mover.y = 100;
  En1Frame({mover});
  EXPECT_EQ(Foco(), "");
  Pulsar(Nav::Left);
  EXPECT_EQ(Foco(), "slot 21") << "the first key shows it where it was";
  const size_t mazo = j->Mazo().size();
  En1Frame({mover});
  En1Frame({Ev(InputKind::KeyEnter)});
  EXPECT_EQ(Foco(), "slot 21");
  EXPECT_EQ(j->Mazo().size(), mazo);
  EXPECT_EQ(j->Poza()[1], nullptr) << "a press while hidden only shows the highlight";
}

// Held keys come as repeats, several in one slow frame: moves add up, presses
// do not.
TEST_F(Teclado, HeldKeysMoveAgainButPressOnceAFrame) {
  Jugar(0, 3);
  ASSERT_TRUE(LlevarA("slot 18"));
  En1Frame({Ev(Nav::Right), Ev(Nav::Right), Ev(Nav::Right)});
  EXPECT_EQ(Foco(), "slot 21");
  ASSERT_TRUE(LlevarA("stock"));
  const size_t mazo = j->Mazo().size();
  En1Frame({Ev(InputKind::KeyEnter), Ev(Nav::Press), Ev(Nav::Draw), Ev(InputKind::KeyEnter)});
  EXPECT_EQ(j->Mazo().size(), mazo - 1);
  EXPECT_EQ(Foco(), "stock");
  Esperar(0.5);  // the next card settles on the stock
  EXPECT_EQ(Foco(), "stock") << "the highlight waited on the stock";
  En1Frame({Ev(Nav::Press)});
  EXPECT_EQ(j->Mazo().size(), mazo - 2) << "a later frame presses again";
}

}  // namespace
