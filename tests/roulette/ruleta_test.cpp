// The bonus roulette on its own: the real roulette object and card template
// of the table scene on the null platform, with the table's two callbacks
// recorded instead of a table.
#include "roulette/Ruleta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "MotorNulo.h"
#include "audio/Sonido.h"
#include "core/Core.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoCartas.h"
#include "scenes/ContenidoRuleta.h"

namespace {

using eng::E;

struct Escena : MotorNulo {
  Ruleta* ruleta = nullptr;
  GrafBarajas* graf = nullptr;
  std::vector<int> fuegos;  // RuletaFuegos calls
  std::vector<int> puntos;  // RuletaPuntos calls
  int tipo;

  explicit Escena(int tipoJuego = 0) : tipo(tipoJuego) {
    engine->RegisterScene("Juego", [this] {
      auto* c = E().CreateObject("Core")->AddComponent<Core>();
      c->TipoJuego = static_cast<reglas::TipoJuego>(tipo);
      Sonido* sonido = ConstruirSonido(nullptr, "musica_juego", 8, perfil.get());
      graf = ConstruirGrafBarajas(E().CreateObject("Plantillas"));
      ruleta = ConstruirRuleta(nullptr, graf, sonido, c);
      ruleta->_alFuegos = [this](int n) { fuegos.push_back(n); };
      ruleta->_alPagar = [this](int p) { puntos.push_back(p); };
    });
    engine->LoadScene("Juego");
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.f / 60, false);
  }
  void Segundos(double s) { Frames(static_cast<int>(std::lround(s * 60))); }
  void Mostrar() {
    ruleta->gameObject()->SetActive(true);
    Frames(1);
  }
  CartaRuleta* Carta(int i) const { return ruleta->Cartas()[static_cast<size_t>(i)]; }
  void Tocar(int i) { E().TapCollider(Carta(i)->_col); }
  std::vector<std::pair<int, int>> Premios() const {
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i < 7; ++i) p.emplace_back(Carta(i)->Ptos(), Carta(i)->Fuegos());
    return p;
  }
  // Frames until the picked card's "Si" animation begins.
  int FramesHastaLlegar(CartaRuleta* c) {
    int f = 0;
    while (c->_anim->CurrentClip() != "si" && f < 600) {
      Frames(1);
      ++f;
    }
    return f;
  }
};

const std::vector<std::pair<int, int>> kTabla{{100, 3},   {200, 6},   {500, 9},  {500, 9},
                                              {1000, 12}, {2000, 15}, {4000, 20}};

TEST(Ruleta, EveryShowingLaysTheSevenPrizesFaceDownInARow) {
  for (int tipo : {0, 1, 2}) {
    SCOPED_TRACE(tipo);
    Escena e(tipo);
    std::vector<std::vector<std::pair<int, int>>> ordenes;
    for (int vez = 0; vez < 4; ++vez) {
      e.Mostrar();
      auto premios = e.Premios();
      ordenes.push_back(premios);
      std::sort(premios.begin(), premios.end());
      EXPECT_EQ(premios, kTabla) << "each prize keeps its own fireworks";
      for (int i = 0; i < 7; ++i) {
        CartaRuleta* c = e.Carta(i);
        EXPECT_EQ(c->Zona(), i);
        EXPECT_NEAR(c->gameObject()->WorldPosition().x, -6.75f + 2.25f * i, 1e-4);
        EXPECT_NEAR(c->gameObject()->WorldPosition().y, 0, 1e-4);
        EXPECT_EQ(c->_spr->sprite, e.graf->GetTrasera(static_cast<reglas::TipoJuego>(tipo)));
        EXPECT_FALSE(c->_numero->gameObject()->ActiveSelf());
        EXPECT_FALSE(c->_mas->gameObject()->ActiveSelf());
        EXPECT_EQ(c->_numero->text, std::to_string(c->Ptos())) << "no group separator";
      }
      // Leave this showing the way the table does: a pick, then the close.
      e.Tocar(vez);
      e.Segundos(4);
      ASSERT_FALSE(e.ruleta->gameObject()->ActiveSelf());
    }
    EXPECT_NE(ordenes[0], ordenes[1]) << "each showing shuffles again";
  }
}

TEST(Ruleta, PickedCardFliesToTheCentreTurnsAndPaysOnce) {
  Escena e;
  e.Mostrar();
  CartaRuleta* elegida = e.Carta(0);
  // Read now because the cards are destroyed by the end, when the pointer can no longer be used;
  // the ids below are kept for the same reason.
  const int ptos = elegida->Ptos(), fuegos = elegida->Fuegos();
  std::vector<uint64_t> objetos;
  for (int i = 0; i < 7; ++i) objetos.push_back(e.Carta(i)->gameObject()->Id());
  e.audio.ClearPlays();
  e.Tocar(0);
  EXPECT_EQ(e.ruleta->Pinchada(), 0);
  EXPECT_EQ(e.audio.Plays().size(), 1u) << "the pick's card sound";
  EXPECT_EQ(elegida->gameObject()->Parent(), nullptr) << "detached from the row";
  EXPECT_EQ(elegida->_numero->sortingLayer, "Fx");
  // 6.75 units left and 1.5 below the centre point: about 0.23 s at 30 units a second.
  const int f = e.FramesHastaLlegar(elegida);
  // hypot(6.75, 1.5) is about 6.91 units, so 0.23 s or nearly 14 frames; the margin of two frames
  // accepts 12 to 15.
  EXPECT_NEAR(f / 60.0, std::hypot(6.75, 1.5) / 30, 2.0 / 60);
  EXPECT_FLOAT_EQ(elegida->gameObject()->WorldPosition().x, 0);
  EXPECT_FLOAT_EQ(elegida->gameObject()->WorldPosition().y, 1.5f);
  // The others went away and take no touch; the picked one neither.
  for (int i = 1; i < 7; ++i) EXPECT_FALSE(e.Carta(i)->_col->enabled) << i;
  EXPECT_FALSE(elegida->_col->enabled);
  e.Tocar(3);
  e.Tocar(0);
  EXPECT_EQ(e.ruleta->Pinchada(), 0);
  // Face up with its points during the animation; fireworks a second after arrival.
  e.Segundos(0.9);
  EXPECT_EQ(elegida->_spr->sprite, e.graf->Blanca);
  EXPECT_TRUE(elegida->_numero->gameObject()->ActiveSelf());
  EXPECT_TRUE(e.fuegos.empty());
  // At 0.9 s after arrival nothing had fired; this makes 1.1 s, so the two checks bracket the
  // one-second mark.
  e.Segundos(0.2);
  EXPECT_EQ(e.fuegos, std::vector<int>{fuegos});
  EXPECT_TRUE(e.puntos.empty());
  e.Segundos(1.5);
  EXPECT_EQ(e.puntos, std::vector<int>{ptos});
  EXPECT_FALSE(e.ruleta->gameObject()->ActiveSelf());
  for (uint64_t id : objetos) EXPECT_FALSE(E().Alive(id));
  e.Segundos(3);
  EXPECT_EQ(e.puntos.size(), 1u);
  EXPECT_EQ(e.fuegos.size(), 1u);
}

TEST(Ruleta, PauseHoldsThePickedCardInFlight) {
  Escena e;
  e.Mostrar();
  CartaRuleta* elegida = e.Carta(6);
  const int ptos = elegida->Ptos();
  e.Tocar(6);
  e.Frames(4);
  const eng::Vec2 antes = elegida->gameObject()->WorldPosition();
  ASSERT_GT(antes.x, 0.5f) << "still on its way";
  Core::Superviviente()->SetPausa(true);
  e.Segundos(2);
  EXPECT_EQ(elegida->gameObject()->WorldPosition().x, antes.x);
  EXPECT_NE(elegida->_anim->CurrentClip(), "si");
  Core::Superviviente()->SetPausa(false);
  e.FramesHastaLlegar(elegida);
  EXPECT_FLOAT_EQ(elegida->gameObject()->WorldPosition().x, 0);
  e.Segundos(3);
  EXPECT_EQ(e.puntos, std::vector<int>{ptos});
}

}  // namespace

// Two fingers on two cards in the same frame: the first touch is the pick, the
// one shown is the one paid, and the second card never leaves the row.
TEST(Ruleta, TwoTouchesInOneFramePickOneCard) {
  Escena e;
  e.Mostrar();
  CartaRuleta* primera = e.Carta(3);
  CartaRuleta* segunda = e.Carta(4);
  const int ptos = primera->Ptos();
  e.Tocar(3);
  e.Tocar(4);
  EXPECT_EQ(e.ruleta->Pinchada(), 3);
  EXPECT_NE(segunda->gameObject()->Parent(), nullptr) << "the second card stays in the row";
  e.Segundos(4);
  EXPECT_EQ(e.puntos, std::vector<int>{ptos});
  EXPECT_EQ(e.fuegos.size(), 1u);
}
