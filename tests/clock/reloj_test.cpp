// The stage clock in the real table scene, headless: a real core, sound and
// table controller whose layout folder is empty, so it never deals and the
// test drives the clock the way the table would. Frames of 0.25 s keep the
// clock's seconds exact in single precision.
#include "clock/Reloj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MotorNulo.h"
#include "audio/Sonido.h"
#include "core/Core.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Render.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/store/SqliteStore.h"
#include "scenes/Ajustes.h"
#include "scenes/Escenas.h"
#include "table/Juego.h"

namespace {

using eng::E;

constexpr float kPaso = 0.25f;
constexpr int kFaseGOver = 4;

class RelojTest : public ::testing::Test, protected MotorNulo {
 protected:
  Reloj* reloj = nullptr;
  Juego* juego = nullptr;
  Sonido* sonido = nullptr;
  Contexto ctx_;  // the scenes' builders read it as they build

  void SetUp() override {
    std::filesystem::create_directories(carpeta / "datos");
    Ajustes a;
    a.pruebas = true;                               // no records request
    a.carpetaDatos = (carpeta / "datos").string();  // no layout: the table never deals
    ctx_ = ContextoEscenas(a);
    RegistrarEscenas(ctx_);
  }

  // The table scene of game type `tipo`, before its first frame: nothing has started.
  void Cargar(int tipo) {
    ctx_.tipoInicial = static_cast<reglas::TipoJuego>(tipo);
    if (Core::Superviviente())
      Core::Superviviente()->SetTipoJuego(
          static_cast<reglas::TipoJuego>(tipo));  // the core outlives the scene
    // Only the very first scene loads within the call; later ones at the end of a frame.
    const bool enElActo = E().FrameCount() == 0 && E().SceneName().empty();
    E().LoadScene("Juego");
    if (!enElActo) Frames(1);
    auto relojes = E().FindComponents<Reloj>(true);
    auto juegos = E().FindComponents<Juego>(true);
    auto sonidos = E().FindComponents<Sonido>(true);
    ASSERT_EQ(relojes.size(), 1u);
    ASSERT_EQ(juegos.size(), 1u);
    ASSERT_EQ(sonidos.size(), 1u);
    reloj = relojes[0];
    juego = juegos[0];
    sonido = sonidos[0];
  }

  // The scene started (the table calls PrimerInicio) and the clock set for `stage`.
  void Preparar(int tipo, int stage, int premio = 0) {
    Cargar(tipo);
    Frames(1);
    reloj->SetReloj(stage, premio);
  }

  // Starts the countdown after a frame of kPaso, whose time its first step takes.
  void Arrancar() {
    Frames(1);
    reloj->StartReloj();
  }

  void Frames(int n, float dt = kPaso) {
    for (int i = 0; i < n; ++i) E().Frame(dt);
  }

  // Runs the countdown until exactly `segundos` are left.
  void CorrerHasta(float segundos) {
    for (int i = 0; i < 10000 && reloj->GetTime() > segundos; ++i) Frames(1);
    ASSERT_EQ(reloj->GetTime(), segundos);
  }

  float EscalaBarra() const { return reloj->_imgBarra->localScale.x; }
  const std::string& Numero() const { return reloj->_numeroReloj->text; }

  int Plays(const std::string& clip) const {
    int n = 0;
    for (const auto& p : audio.Plays()) n += p.clip == clip;
    return n;
  }

  eng::AudioSource* Tick() const {
    for (auto& c : sonido->gameObject()->Components())
      if (auto* a = dynamic_cast<eng::AudioSource*>(c.get()))
        if (a->clip() && a->clip()->name == "reloj") return a;
    return nullptr;
  }

  // Live copies of the penalty fire (the template itself stays inactive).
  int Fuegos() const {
    int n = 0;
    for (eng::GameObject* h : reloj->gameObject()->Children())
      n += h != reloj->_fxFuegoReloj && h->name == reloj->_fxFuegoReloj->name && !h->IsDestroyed();
    return n;
  }
};

TEST_F(RelojTest, VisualsStartHiddenAndShowInTheirLayerForTimedGames) {
  struct Caso {
    int tipo;
    bool visible;
  };
  const Caso casos[] = {{0, false}, {1, true}, {2, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE("game type " + std::to_string(c.tipo));
    Cargar(c.tipo);
    eng::GameObject* visuales[] = {reloj->_imgBarra, reloj->_numeroReloj->gameObject(),
                                   reloj->_imgReloj, reloj->_hurry};
    for (eng::GameObject* v : visuales) EXPECT_FALSE(v->ActiveInHierarchy()) << v->name;
    Frames(1);  // the table starts and calls PrimerInicio
    EXPECT_EQ(reloj->_imgBarra->ActiveInHierarchy(), c.visible);
    EXPECT_EQ(reloj->_numeroReloj->gameObject()->ActiveInHierarchy(), c.visible);
    EXPECT_EQ(reloj->_imgReloj->ActiveInHierarchy(), c.visible);
    EXPECT_FALSE(reloj->_hurry->ActiveInHierarchy());
    if (!c.visible) continue;
    struct Capa {
      eng::Renderer* r;
      int orden;
    };
    const Capa capas[] = {{reloj->_imgBarra->GetComponentInChildren<eng::Renderer>(), 0},
                          {reloj->_numeroReloj, 1},
                          {reloj->_imgReloj->GetComponent<eng::Renderer>(), 2}};
    for (const Capa& k : capas) {
      ASSERT_NE(k.r, nullptr);
      EXPECT_EQ(k.r->sortingLayer, "Hud");
      EXPECT_EQ(k.r->sortingOrder, k.orden);
    }
  }
}

TEST_F(RelojTest, ClassicOnlyPlaysTheErrorSound) {
  Preparar(0, 1);
  EXPECT_EQ(reloj->GetTime(), 0.f);
  EXPECT_EQ(Numero(), "");  // never drawn
  EXPECT_EQ(EscalaBarra(), 1.f);
  Arrancar();
  Frames(8);
  EXPECT_FALSE(reloj->IsRelojOn());
  audio.ClearPlays();
  reloj->FalloReloj();
  ASSERT_EQ(audio.Plays().size(), 1u);
  EXPECT_EQ(audio.Plays()[0].clip, "error");
  EXPECT_EQ(Fuegos(), 0);
  reloj->PararCuentaReloj();
  reloj->ContarPuntos();  // one step: nothing to count
  EXPECT_FALSE(reloj->IsRelojOn());
  EXPECT_EQ(reloj->GetTime(), 0.f);
  Frames(8);
  EXPECT_EQ(juego->Ptos(), 0);
  EXPECT_EQ(Plays("reloj"), 0);
  EXPECT_EQ(Plays("combo"), 0);
  EXPECT_FALSE(reloj->_imgBarra->ActiveInHierarchy());
}

TEST_F(RelojTest, StageTimeByGameTypeFillsTheBar) {
  struct Caso {
    int tipo, stage, premio;
    float segundos;
    const char* numero;
  };
  const Caso casos[] = {
      {1, 1, 0, 120, "120"}, {1, 2, 0, 115, "115"}, {1, 16, 0, 45, "45"}, {1, 17, 0, 40, "40"},
      {1, 30, 0, 40, "40"},  {2, 1, 0, 60, "60"},   {2, 1, 20, 80, "80"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE("type " + std::to_string(c.tipo) + " stage " + std::to_string(c.stage));
    Preparar(c.tipo, c.stage, c.premio);
    EXPECT_EQ(reloj->GetTime(), c.segundos);
    EXPECT_FLOAT_EQ(EscalaBarra(), 176.f);
    EXPECT_EQ(Numero(), c.numero);
    EXPECT_FALSE(reloj->IsHurry());
  }
}

TEST_F(RelojTest, BarShrinksTowardItsLeftEnd) {
  Preparar(1, 17);  // 40 s
  eng::GameObject* segmento = reloj->_imgBarra->Children().at(0);
  auto* sr = segmento->GetComponent<eng::SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  ASSERT_NE(sr->sprite, nullptr);
  auto bordes = [&] {
    const float centro = segmento->WorldPosition().x;
    const float medio = sr->sprite->WorldWidth() * segmento->WorldScale().x / 2;
    return std::pair{centro - medio, centro + medio};
  };
  const auto [izquierdaLlena, derechaLlena] = bordes();
  EXPECT_NEAR(derechaLlena - izquierdaLlena, 176 * 4 / 150.f, 1e-3);  // the full 4.69 units
  Arrancar();
  CorrerHasta(20);
  const auto [izquierda, derecha] = bordes();
  EXPECT_NEAR(izquierda, izquierdaLlena, 1e-4);
  EXPECT_NEAR(derecha - izquierda, (derechaLlena - izquierdaLlena) / 2, 1e-3);
  EXPECT_EQ(Numero(), "20");
}

TEST_F(RelojTest, CountdownTicksAndShowsWholeSeconds) {
  Preparar(1, 17);
  audio.ClearPlays();
  Arrancar();
  EXPECT_TRUE(reloj->IsRelojOn());
  EXPECT_EQ(Plays("reloj"), 1);
  ASSERT_NE(Tick(), nullptr);
  EXPECT_TRUE(Tick()->IsPlaying());
  EXPECT_EQ(reloj->GetTime(), 39.75f);
  EXPECT_EQ(Numero(), "39");
  Frames(3);
  EXPECT_EQ(Numero(), "39");
  Frames(1);
  EXPECT_EQ(Numero(), "38");
}

TEST_F(RelojTest, HurryAtThirtyAndFasterAtFifteenSecondsInclusive) {
  Preparar(1, 17);
  Arrancar();
  CorrerHasta(30.25f);
  EXPECT_FALSE(reloj->IsHurry());
  EXPECT_FALSE(reloj->_hurry->ActiveInHierarchy());
  EXPECT_FLOAT_EQ(sonido->Musica->pitch(), 1.f);
  Frames(1);  // 30.0
  EXPECT_TRUE(reloj->IsHurry());
  EXPECT_TRUE(reloj->_hurry->ActiveInHierarchy());
  EXPECT_NEAR(sonido->Musica->pitch(), 1.0025f, 1e-5);  // a speed-up's first step
  CorrerHasta(15.25f);                                  // the first speed-up is long over
  EXPECT_NEAR(sonido->Musica->pitch(), 1.075f, 1e-4);
  EXPECT_NEAR(Tick()->pitch(), 1.075f, 1e-4);
  Frames(1);  // 15.0
  EXPECT_NEAR(sonido->Musica->pitch(), 1.0775f, 1e-4);
  EXPECT_TRUE(reloj->IsHurry());
}

TEST_F(RelojTest, HurryAndFasterNeverStartInTheSameFrame) {
  Preparar(1, 17);
  Arrancar();                                       // 39.75
  for (int i = 0; i < 3; ++i) reloj->FalloReloj();  // 9.75: past both marks at once
  Frames(1);
  EXPECT_TRUE(reloj->IsHurry());
  EXPECT_NEAR(sonido->Musica->pitch(), 1.0025f, 1e-5);  // one speed-up started
  Frames(1);
  // The first one's second step and the second one's first.
  EXPECT_NEAR(sonido->Musica->pitch(), 1.0075f, 1e-5);
}

TEST_F(RelojTest, PenaltyWithTenSecondsOrLessEndsTheGameNextFrame) {
  const float casos[] = {10.f, 3.f};
  for (float quedan : casos) {
    SCOPED_TRACE(quedan);
    Preparar(1, 17);
    const int partidas = perfil->DatosGetPartidas(reglas::TipoJuego::Divertido);
    Arrancar();
    CorrerHasta(quedan);
    reloj->FalloReloj();
    EXPECT_EQ(Fuegos(), 1);
    EXPECT_EQ(Numero(), std::to_string(static_cast<int>(quedan)));  // redrawn by the next step
    EXPECT_NE(juego->GetFase(), kFaseGOver);
    Frames(1);
    EXPECT_EQ(reloj->GetTime(), 0.f);
    EXPECT_EQ(Numero(), "0");
    EXPECT_EQ(EscalaBarra(), 0.f);
    EXPECT_EQ(juego->GetFase(), kFaseGOver);
    EXPECT_FALSE(reloj->IsRelojOn());
    EXPECT_FALSE(reloj->IsHurry());
    EXPECT_FALSE(Tick()->IsPlaying());
    EXPECT_FLOAT_EQ(Tick()->pitch(), 1.f);
    Frames(8);
    EXPECT_EQ(perfil->DatosGetPartidas(reglas::TipoJuego::Divertido),
              partidas + 1);  // the game ended once
  }
}

TEST_F(RelojTest, PenaltyFireIsCopiedBesideTheClockAndRemovesItself) {
  Preparar(2, 1);
  Arrancar();
  reloj->FalloReloj();
  reloj->FalloReloj();
  EXPECT_EQ(reloj->GetTime(), 39.75f);
  ASSERT_EQ(Fuegos(), 2);
  for (eng::GameObject* h : reloj->gameObject()->Children())
    if (h != reloj->_fxFuegoReloj && h->name == reloj->_fxFuegoReloj->name) {
      EXPECT_TRUE(h->ActiveInHierarchy());
      EXPECT_EQ(h->localPosition, reloj->_fxFuegoReloj->localPosition);
    }
  Frames(6);  // 1.5 s
  EXPECT_EQ(Fuegos(), 0);
  EXPECT_FALSE(reloj->_fxFuegoReloj->ActiveSelf());  // the template stays for the next miss
  EXPECT_TRUE(reloj->IsRelojOn());
}

TEST_F(RelojTest, GameOverFromElsewhereStopsTheCountdownQuietly) {
  Preparar(1, 17);
  const int partidas = perfil->DatosGetPartidas(reglas::TipoJuego::Divertido);
  Arrancar();
  CorrerHasta(20);
  juego->IrGameOver();  // no move left
  EXPECT_FALSE(reloj->IsRelojOn());
  EXPECT_FALSE(Tick()->IsPlaying());
  Frames(8);
  EXPECT_EQ(reloj->GetTime(), 20.f);  // not run down, not cleared
  EXPECT_EQ(perfil->DatosGetPartidas(reglas::TipoJuego::Divertido), partidas + 1);
}

TEST_F(RelojTest, PauseHoldsTheCountdownAndItsStates) {
  Preparar(1, 17);
  Arrancar();
  CorrerHasta(30.25f);
  Core::Superviviente()->SetPausa(true);
  Frames(40);
  EXPECT_EQ(reloj->GetTime(), 30.25f);
  EXPECT_FALSE(reloj->IsHurry());
  EXPECT_TRUE(reloj->IsRelojOn());
  Core::Superviviente()->SetPausa(false);
  Frames(1);
  EXPECT_EQ(reloj->GetTime(), 30.f);
  EXPECT_TRUE(reloj->IsHurry());
}

TEST_F(RelojTest, StageClearedStopsTheCountdownButKeepsItsTime) {
  Preparar(1, 17);
  Arrancar();
  CorrerHasta(12);
  ASSERT_TRUE(reloj->IsHurry());
  reloj->PararCuentaReloj();
  EXPECT_TRUE(reloj->IsRelojOn());
  EXPECT_FALSE(reloj->IsHurry());
  EXPECT_FALSE(Tick()->IsPlaying());
  EXPECT_FLOAT_EQ(sonido->Musica->pitch(), 1.f);
  Frames(8);
  EXPECT_EQ(reloj->GetTime(), 12.f);
  EXPECT_TRUE(reloj->IsRelojOn());
}

TEST_F(RelojTest, TimeBonusDrainsTheClockIntoPoints) {
  struct Caso {
    const char* nombre;
    int tipo, stage;
    float quedan;  // seconds left when the stage is cleared
    bool fallo;    // a miss took the rest just before
    bool pausa;
    int pasos, ptosPaso;
  };
  const Caso casos[] = {
      {"fun stage 1, 10.0 s", 1, 1, 10.f, false, false, 8, 16},
      {"fun stage 1, 10.1 s", 1, 1, 10.1f, false, false, 9, 16},
      {"fun stage 3", 1, 3, 10.f, false, false, 8, 38},
      {"extreme, paused", 2, 1, 10.f, false, true, 8, 765},
      {"nothing left", 1, 1, 10.f, true, false, 0, 16},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Preparar(c.tipo, c.stage);
    Arrancar();
    CorrerHasta(10.25f);
    Frames(1, 10.25f - c.quedan);  // 0.25 s, or 0.15 s for 10.1 left
    if (c.fallo) reloj->FalloReloj();
    reloj->PararCuentaReloj();
    Core::Superviviente()->SetPausa(c.pausa);
    audio.ClearPlays();
    reloj->ContarPuntos();
    // One step every 0.03 s; a chime on every fourth.
    int pasos = c.pasos > 0 ? 1 : 0;
    EXPECT_EQ(juego->Ptos(), pasos * c.ptosPaso);
    for (int f = 0; f < 200 && reloj->IsRelojOn(); ++f) {
      Frames(1, 0.01f);
      ASSERT_EQ(juego->Ptos() % c.ptosPaso, 0);
      pasos = juego->Ptos() / c.ptosPaso;
      ASSERT_EQ(Plays("combo"), pasos / 4) << "after step " << pasos;
    }
    EXPECT_FALSE(reloj->IsRelojOn());
    EXPECT_EQ(pasos, c.pasos);
    EXPECT_EQ(juego->Ptos(), c.pasos * c.ptosPaso);
    EXPECT_EQ(reloj->GetTime(), 0.f);
    EXPECT_EQ(Numero(), "0");
    EXPECT_EQ(EscalaBarra(), 0.f);
    Core::Superviviente()->SetPausa(false);
  }
}

}  // namespace
