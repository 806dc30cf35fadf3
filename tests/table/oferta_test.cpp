// The table's pause and its continue offer, played on the real table scene
// with the real ad manager over the house-advert network.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MesaJugada.h"
#include "ads/VAds.h"
#include "clock/Reloj.h"
#include "menus/CanvasMenu.h"

namespace {

using eng::E;

bool Fase(const Juego* j, TipoFase f) { return j->GetFase() == static_cast<int>(f); }

class Oferta : public Mesa {
 protected:
  // Taps the active control `nombre` (a table button or one of the panels').
  bool Tocar(const std::string& nombre) {
    eng::GameObject* o = E().FindObject(nombre);
    if (!o) return false;
    E().TapCollider(o->GetComponent<eng::BoxCollider2D>());
    return true;
  }
  void Evento(plat::InputKind k) {
    E().InjectEvent({k, 0, 0, 0, {}});
    Frames(1);
  }
  int Panel() const { return j->_canvasMenu->NumCanvas; }
  bool Pausado() const { return Core::Superviviente()->GetPausa(); }
  // Loses the stage in play the way the rules do: the stock drawn to the end
  // and, if something still fits, the no-move-left end the rules call.
  void Perder() {
    while (EnJuego() && !j->Mazo().empty()) TocarMazo();
    if (EnJuego()) j->IrGameOver();
  }
  // Clears stage 1 and plays stage 2 for some points; the score at its deal.
  int SegundaEtapa() {
    j->BotonIrPuntos();
    while (!EnJuego()) Frames(1);
    const int alRepartir = j->Ptos();
    for (int i = 0; i < 6 && EnJuego(); ++i) {
      Jugada jd = ElegirJugada(*j);
      if (jd.tipo != Jugada::Carta) break;
      TocarSlot(jd.slot);
      Frames(20);
    }
    return alRepartir;
  }
};

TEST_F(Oferta, PauseOpensFromItsControlEscOrLostFocusAndHoldsTheClock) {
  struct Case {
    const char* como;
    std::function<void()> abrir;
    std::function<void()> cerrar;
  };
  const std::vector<Case> casos{
      {"Pausa", [this] { Tocar("Pausa"); }, [this] { Tocar("Reanudar"); }},
      {"escape", [this] { Evento(plat::InputKind::KeyEscape); },
       [this] { Evento(plat::InputKind::KeyEscape); }},
      {"focus lost", [this] { Evento(plat::InputKind::FocusLost); }, [this] { Tocar("Reanudar"); }},
  };
  for (const Case& k : casos) {
    SCOPED_TRACE(k.como);
    Jugar(1, 51);
    Reloj* reloj = j->_controlReloj;
    k.abrir();
    Esperar(0.5);
    EXPECT_EQ(Panel(), 0);
    EXPECT_TRUE(Pausado());
    const float t = reloj->GetTime();
    // Touches count for nothing, and the table's own controls are ignored.
    const size_t stock = j->Mazo().size();
    TocarMazo();
    Tocar("Salir");
    Esperar(5);
    EXPECT_EQ(reloj->GetTime(), t);
    EXPECT_EQ(j->Mazo().size(), stock);
    EXPECT_TRUE(EnJuego());
    k.cerrar();
    Esperar(0.6);
    EXPECT_EQ(Panel(), -1);
    EXPECT_FALSE(Pausado());
    const float sigue = reloj->GetTime();
    EXPECT_LT(sigue, t);
    Esperar(2);
    EXPECT_NEAR(reloj->GetTime(), sigue - 2, 0.05);
  }
}

TEST_F(Oferta, PauseHoldsFlightsWhileRealSecondWaitsGoOn) {
  Abrir(0, 52);
  Frames(1);
  Core::Superviviente()->SetPausa(true);
  Esperar(2);
  // The deal goes on in real seconds, but its cards stay where they set off.
  EXPECT_LT(j->Mazo().size(), 60u);
  for (Carta* c : j->Mesa())
    if (c) {
      EXPECT_LT(eng::Vec2::Distance(c->gameObject()->WorldPosition(), j->EjeMazo()), 0.01f);
    }
  Core::Superviviente()->SetPausa(false);
  Esperar(4);
  EXPECT_TRUE(EnJuego());
  EXPECT_GT(eng::Vec2::Distance(j->Mesa()[27]->gameObject()->WorldPosition(), j->EjeMazo()), 1);
}

TEST_F(Oferta, PanelsOpenOnlyDuringPlay) {
  Abrir(0, 53);
  Esperar(2);  // dealing
  Tocar("Pausa");
  Evento(plat::InputKind::KeyEscape);
  Evento(plat::InputKind::FocusLost);
  Esperar(1);
  EXPECT_EQ(Panel(), -1);
  EXPECT_FALSE(Pausado());
  EXPECT_FALSE(j->AbrirPausa());
}

TEST_F(Oferta, AbandonFromThePausePanelEndsTheGameAndLetsItLeave) {
  Jugar(0, 54);
  Tocar("Pausa");
  Esperar(0.5);
  Tocar("Abandonar");
  Esperar(1);
  EXPECT_TRUE(Fase(j, TipoFase::GOver));
  EXPECT_TRUE(j->Anulada());
  EXPECT_FALSE(Pausado()) << "the panel's closing ended the pause";
  EXPECT_EQ(Panel(), -1);
  Esperar(7);
  EXPECT_EQ(E().SceneName(), "Loading");
  EXPECT_FALSE(Core::Superviviente()->GetTipoCarga()) << "towards the menu";
}

TEST_F(Oferta, ClassicContinueOfferOncePerGame) {
  struct Case {
    const char* que;
    bool anuncios;
    std::string fallo;
    std::function<void()> responder;  // empty: no offer expected
    bool continua;
  };
  auto aceptar = [this] { Tocar("VideoSi"); };
  // The offer's buttons by the pad: the highlight walked onto `boton`, then A.
  auto porMando = [this](const std::string& boton) {
    auto pulsar = [this](plat::Nav n) {
      plat::InputEvent e;
      e.kind = plat::InputKind::Navigate;
      e.nav = n;
      E().InjectEvent(e);
      Frames(1);
    };
    auto foco = [] {
      auto f = E().Highlighted();
      return f ? f->name : std::string();
    };
    for (int i = 0; i < 10 && foco() != boton; ++i)
      pulsar(foco() == "VideoSi"   ? plat::Nav::Right
             : foco() == "VideoNo" ? plat::Nav::Left
                                   : plat::Nav::Down);
    ASSERT_EQ(foco(), boton);
    pulsar(plat::Nav::Press);
  };
  const std::vector<Case> casos{
      {"accepted and watched", true, "none", [=, this] { aceptar(), Esperar(6); }, true},
      {"accepted and closed early", true, "none",
       [=, this] {
         aceptar(), Esperar(1.5);
         EXPECT_TRUE(RedAnuncios()->Tap("CerrarAnuncio"));
         Esperar(1);
       },
       false},
      {"accepted, fails to show", true, "show", [=, this] { aceptar(), Esperar(2); }, false},
      {"declined", true, "none", [this] { Tocar("VideoNo"), Esperar(1); }, false},
      {"accepted with the pad", true, "none", [=, this] { porMando("VideoSi"), Esperar(6); }, true},
      {"declined with the pad", true, "none", [=, this] { porMando("VideoNo"), Esperar(1); },
       false},
      {"no video loaded", true, "load", {}, false},
      {"no ad manager", false, "none", {}, false},
  };
  for (const Case& k : casos) {
    SCOPED_TRACE(k.que);
    Jugar(0, 55, k.anuncios, k.fallo);
    const int alRepartir = SegundaEtapa();
    ASSERT_EQ(j->Stage(), 2);
    const int alPerder = j->Ptos();
    ASSERT_GT(alPerder, alRepartir) << "the lost stage scored";
    const int videos = sesion->perfil().DatosVideo;
    Perder();
    if (!k.responder) {
      // Straight to the end, recorded with the full score and the lost stage.
      EXPECT_TRUE(Fase(j, TipoFase::GOver));
      EXPECT_FALSE(j->VideoUsado());
      EXPECT_EQ(sesion->perfil().DatosRecords[0], alPerder);
      EXPECT_EQ(sesion->perfil().DatosLevel[0], 2);
      continue;
    }
    EXPECT_TRUE(Fase(j, TipoFase::Video));
    EXPECT_TRUE(j->VideoUsado());
    EXPECT_EQ(j->Ptos(), alRepartir) << "back to the start of the stage";
    Esperar(0.6);
    EXPECT_EQ(Panel(), 1);
    k.responder();
    EXPECT_EQ(Panel(), -1);
    EXPECT_EQ(sesion->perfil().DatosVideo,
              videos + (std::string(k.que).rfind("declined", 0) == 0 ? 0 : 1))
        << "one video counted per accepted offer";
    if (!k.continua) {
      // Recorded as the game stood when the lost stage was dealt.
      EXPECT_TRUE(Fase(j, TipoFase::GOver));
      EXPECT_EQ(sesion->perfil().DatosRecords[0], alRepartir);
      EXPECT_EQ(sesion->perfil().DatosLevel[0], 1);
      continue;
    }
    Esperar(6);
    ASSERT_TRUE(EnJuego());
    EXPECT_EQ(j->Stage(), 2) << "the lost stage again";
    EXPECT_EQ(j->Ptos(), alRepartir);
    EXPECT_EQ(sesion->perfil().DatosPartidas[0], 0) << "the game goes on";
    // A second loss in the same game gets no offer.
    Perder();
    EXPECT_TRUE(Fase(j, TipoFase::GOver));
    Esperar(1);
    EXPECT_EQ(Panel(), -1);
    EXPECT_EQ(sesion->perfil().DatosPartidas[0], 1);
  }
}

TEST_F(Oferta, ExtremeOfferBeforeTheStageBuysTwentySeconds) {
  struct Case {
    const char* que;
    std::string fallo;
    std::function<void()> responder;  // empty: no offer expected
    float reloj;
  };
  const std::vector<Case> casos{
      {"watched", "none", [this] { Tocar("VideoSi"), Esperar(6); }, 80},
      {"closed early", "none",
       [this] {
         Tocar("VideoSi"), Esperar(1.5);
         RedAnuncios()->Tap("CerrarAnuncio");
         Esperar(0.5);
       },
       60},
      {"declined", "none", [this] { Tocar("VideoNo"), Esperar(0.5); }, 60},
      {"no video loaded", "load", {}, 60},
  };
  for (const Case& k : casos) {
    SCOPED_TRACE(k.que);
    Abrir(2, 56, true, k.fallo);
    Frames(1);
    if (k.responder) {
      EXPECT_TRUE(Fase(j, TipoFase::Video));
      Esperar(0.6);
      ASSERT_EQ(Panel(), 1);
      EXPECT_TRUE(Pausado()) << "an open panel pauses";
      Evento(plat::InputKind::KeyEscape);
      Esperar(0.5);
      EXPECT_EQ(Panel(), 1) << "Esc does not close the offer: it waits for an answer";
      k.responder();
    }
    EXPECT_TRUE(Fase(j, TipoFase::Reparto));
    EXPECT_TRUE(j->VideoUsado());
    EXPECT_FALSE(Pausado());
    for (int f = 0; f < 60 * 8 && !EnJuego(); ++f) Frames(1);
    ASSERT_TRUE(EnJuego());
    EXPECT_NEAR(j->_controlReloj->GetTime(), k.reloj, 0.05f);
    // The stage's point count ends the game.
    j->BotonIrPuntos();
    Esperar(2 + 0.1 * 32 + 2.5 + 60 * 0.1);
    EXPECT_TRUE(Fase(j, TipoFase::GOver));
  }
}

}  // namespace
