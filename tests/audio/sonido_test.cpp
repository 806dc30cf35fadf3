// The sound component in small scenes on the real engine with the null audio,
// which logs every play: the channel rotation and its counter across scenes,
// what each operation plays, the delayed stone, the speed-ups, the saved
// switches and the vibration.
#include "audio/Sonido.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MotorNulo.h"
#include "core/Core.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullVideo.h"
#include "platform/store/SqliteStore.h"
#include "scenes/Contenido.h"

namespace {

using eng::E;
using Play = plat::NullAudio::PlayRecord;

constexpr float kFrame = 1.f / 60;

class SonidoTest : public ::testing::Test, protected MotorNulo {
 protected:
  void SetUp() override {
    RegistrarEscena("Tres", 3);
    RegistrarEscena("Ocho", 8);
  }

  // A scene with the core and one sound component with `canales` channels.
  void RegistrarEscena(const std::string& nombre, int canales) {
    E().RegisterScene(nombre, [this, canales] {
      E().CreateObject("Core")->AddComponent<Core>();
      ConstruirSonido(nullptr, "musica_juego", canales, perfil.get());
    });
  }

  // Loads the scene and runs its first frame, so Sonido has started.
  Sonido* Cargar(const std::string& nombre) {
    // Only the very first scene loads within the call; later ones at the end of a frame.
    const bool enElActo = E().FrameCount() == 0 && E().SceneName().empty();
    E().LoadScene(nombre);
    if (!enElActo) Frames(1);
    Frames(1);
    auto all = E().FindComponents<Sonido>();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? nullptr : all.front();
  }

  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) E().Frame(dt);
  }

  // The sources Sonido made on its object, in creation order: the pool,
  // then the clock tick, then the jingles.
  static std::vector<eng::AudioSource*> Fuentes(Sonido* s) {
    std::vector<eng::AudioSource*> out;
    for (auto& c : s->gameObject()->Components())
      if (auto* a = dynamic_cast<eng::AudioSource*>(c.get())) out.push_back(a);
    return out;
  }

  // Index in the pool (or beyond it for the dedicated sources) of a platform source.
  static int Indice(Sonido* s, plat::SourceId id) {
    auto f = Fuentes(s);
    for (size_t i = 0; i < f.size(); ++i)
      if (f[i]->Source() == id) return static_cast<int>(i);
    return -1;
  }

  const Play& Ultimo() const { return audio.Plays().back(); }

  // Plays effects until the last one took pool channel `indice`, so the
  // shared counter stands just past it whatever earlier tests left there.
  void RotarHasta(Sonido* s, int indice) {
    for (int i = 0; i <= s->Canales; ++i) {
      s->PlayError();
      if (Indice(s, Ultimo().source) == indice) return;
    }
    FAIL() << "channel " << indice << " never came round";
  }
};

TEST_F(SonidoTest, SceneStartSoundsOnlyTheMusic) {
  Sonido* s = Cargar("Tres");
  ASSERT_EQ(audio.Plays().size(), 1u);
  EXPECT_EQ(audio.Plays()[0].clip, "musica_juego");
  EXPECT_TRUE(audio.Plays()[0].loop);
  EXPECT_TRUE(s->Musica->IsPlaying());
  auto f = Fuentes(s);
  ASSERT_EQ(f.size(), 5u);  // three channels, the tick and the jingles
  for (auto* a : f) EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(f[3]->loop());
  EXPECT_FLOAT_EQ(f[3]->volume(), 2.0f);
  EXPECT_FALSE(f[4]->loop());
  EXPECT_FLOAT_EQ(f[4]->volume(), 0.6f);
  s->MusicaStop();
  EXPECT_FALSE(s->Musica->IsPlaying());
}

TEST_F(SonidoTest, FourthEffectOfThreeChannelsCutsOffTheFirst) {
  Sonido* s = Cargar("Tres");
  const size_t fuentes = audio.SourceCount();
  audio.ClearPlays();
  s->PlayError();
  s->PlayCarta(0);
  s->PlayTorre();
  s->PlayCombo();
  const auto& p = audio.Plays();
  ASSERT_EQ(p.size(), 4u);
  std::set<int> canales;
  for (int i = 0; i < 3; ++i) canales.insert(Indice(s, p[static_cast<size_t>(i)].source));
  EXPECT_EQ(canales, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(p[3].source, p[0].source);
  // The first channel now holds the combo: the error was cut off.
  const auto* st = audio.State(p[0].source);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(audio.ClipName(st->clip), "combo");
  EXPECT_TRUE(st->playing);
  // Playing reuses the pool; no source is ever made for an effect.
  for (int i = 0; i < 20; ++i) s->PlayExplosion();
  EXPECT_EQ(audio.SourceCount(), fuentes);
}

TEST_F(SonidoTest, CounterCarriesOverToTheNextSceneAndWrapsInASmallerPool) {
  struct Caso {
    int ultimoEnOcho;   // channel of the last effect in the eight-channel scene
    int primeroEnTres;  // channel of the first effect in the three-channel one
  };
  const Caso casos[] = {{5, 0}, {2, 0}, {1, 2}, {0, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE("last channel " + std::to_string(c.ultimoEnOcho));
    Sonido* ocho = Cargar("Ocho");
    RotarHasta(ocho, c.ultimoEnOcho);
    Sonido* tres = Cargar("Tres");
    tres->PlayCarta(1);
    EXPECT_EQ(Indice(tres, Ultimo().source), c.primeroEnTres);
    tres->PlayCarta(1);
    EXPECT_EQ(Indice(tres, Ultimo().source), (c.primeroEnTres + 1) % 3);
  }
}

TEST_F(SonidoTest, EachOperationPlaysItsClipAtItsVolumeAndPitch) {
  struct Caso {
    const char* nombre;
    std::function<void(Sonido*)> tocar;
    std::set<std::string> clips;
    float volumen;
    bool pitchAleatorio;  // otherwise 1.0
    bool enCanal;         // on the pool, rather than a dedicated source
  };
  const Caso casos[] = {
      {"PlayBotonClick", [](Sonido* s) { s->PlayBotonClick(); }, {"click"}, 2.0f, true, true},
      {"PlayMovmenu", [](Sonido* s) { s->PlayMovmenu(); }, {"movmenu"}, 2.0f, true, true},
      {"PlayError", [](Sonido* s) { s->PlayError(); }, {"error"}, 0.8f, true, true},
      {"PlayCarta(0)", [](Sonido* s) { s->PlayCarta(0); }, {"carta_0"}, 0.4f, true, true},
      {"PlayCarta(1)", [](Sonido* s) { s->PlayCarta(1); }, {"carta_1"}, 0.4f, true, true},
      {"PlayExplosion",
       [](Sonido* s) { s->PlayExplosion(); },
       {"explosion_0", "explosion_1", "explosion_2"},
       1.0f,
       true,
       true},
      {"PlayPiedra(0)", [](Sonido* s) { s->PlayPiedra(0); }, {"piedra"}, 1.0f, true, true},
      {"PlayTorre", [](Sonido* s) { s->PlayTorre(); }, {"torre"}, 0.6f, false, true},
      {"PlayCombo", [](Sonido* s) { s->PlayCombo(); }, {"combo"}, 0.6f, false, true},
      {"PlayGameOver", [](Sonido* s) { s->PlayGameOver(); }, {"gameover"}, 0.6f, false, false},
      {"PlayWin", [](Sonido* s) { s->PlayWin(); }, {"win"}, 0.6f, false, false},
      {"PlayReloj", [](Sonido* s) { s->PlayReloj(); }, {"reloj"}, 2.0f, false, false},
  };
  Sonido* s = Cargar("Ocho");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    audio.ClearPlays();
    constexpr int kVeces = 60;
    for (int i = 0; i < kVeces; ++i) c.tocar(s);
    ASSERT_EQ(audio.Plays().size(), static_cast<size_t>(kVeces));
    std::set<std::string> clips;
    std::set<float> pitches;
    for (const Play& p : audio.Plays()) {
      clips.insert(p.clip);
      pitches.insert(p.pitch);
      EXPECT_FLOAT_EQ(p.gain, c.volumen);
      EXPECT_FALSE(p.muted);
      EXPECT_EQ(Indice(s, p.source) < s->Canales, c.enCanal);
      if (c.pitchAleatorio) {
        EXPECT_GE(p.pitch, 0.75f);
        EXPECT_LE(p.pitch, 1.25f);
      } else {
        EXPECT_FLOAT_EQ(p.pitch, 1.0f);
      }
    }
    EXPECT_EQ(clips, c.clips);  // every explosion comes up in 60 draws
    // A fresh pitch for each play.
    if (c.pitchAleatorio) {
      EXPECT_GT(pitches.size(), static_cast<size_t>(kVeces / 2));
    }
  }
}

TEST_F(SonidoTest, StoneWaitsForUnpausedGameTime) {
  Sonido* s = Cargar("Ocho");
  auto piedras = [&] {
    int n = 0;
    for (const Play& p : audio.Plays()) n += p.clip == "piedra";
    return n;
  };
  s->PlayPiedra(0);
  EXPECT_EQ(piedras(), 1);  // within the call

  Core::Superviviente()->SetPausa(true);
  s->PlayPiedra(1.0f);
  Frames(180);  // three paused seconds
  EXPECT_EQ(piedras(), 1);
  Core::Superviviente()->SetPausa(false);
  Frames(59);
  EXPECT_EQ(piedras(), 1);
  Frames(3);
  EXPECT_EQ(piedras(), 2);
}

TEST_F(SonidoTest, SpeedUpsRaiseMusicAndTickThenResetToOne) {
  struct Caso {
    float velMusica;
    float musicaTrasDos;
  };
  const Caso casos[] = {{0.0025f, 1.15f}, {0.005f, 1.3f}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.velMusica);
    Sonido* s = Cargar("Ocho");
    s->VelMusica = c.velMusica;
    eng::AudioSource* tick = Fuentes(s)[8];
    s->PlayReloj();
    s->SonidoVelocidadRapida(1);
    Frames(150);
    EXPECT_NEAR(s->Musica->pitch(), 1.f + 30 * c.velMusica, 1e-4);
    EXPECT_NEAR(tick->pitch(), 1.075f, 1e-4);
    s->SonidoVelocidadRapida(2);
    Frames(150);
    EXPECT_NEAR(s->Musica->pitch(), c.musicaTrasDos, 1e-4);
    EXPECT_NEAR(tick->pitch(), 1.15f, 1e-4);
    // The platform sources follow.
    EXPECT_NEAR(audio.State(s->Musica->Source())->pitch, c.musicaTrasDos, 1e-4);
    EXPECT_NEAR(audio.State(tick->Source())->pitch, 1.15f, 1e-4);
    s->SonidoVelocidadRapida(0);
    EXPECT_FLOAT_EQ(s->Musica->pitch(), 1.f);
    EXPECT_FLOAT_EQ(tick->pitch(), 1.f);
  }
}

TEST_F(SonidoTest, SpeedUpRunsThroughPauseAndOutlivesAReset) {
  Sonido* s = Cargar("Ocho");
  eng::AudioSource* tick = Fuentes(s)[8];
  Core::Superviviente()->SetPausa(true);
  s->SonidoVelocidadRapida(1);
  Frames(30);  // half a second: about a third of the steps
  const float antes = tick->pitch();
  const int hechos = static_cast<int>(std::lround((antes - 1.f) / 0.0025f));
  EXPECT_GT(hechos, 1);
  EXPECT_LT(hechos, 30);
  s->SonidoVelocidadRapida(0);
  EXPECT_FLOAT_EQ(tick->pitch(), 1.f);
  Frames(120);
  // The rest of the steps climb again from 1.0.
  EXPECT_NEAR(tick->pitch(), 1.f + (30 - hechos) * 0.0025f, 1e-4);
  EXPECT_NEAR(s->Musica->pitch(), 1.f + (30 - hechos) * 0.0025f, 1e-4);
}

TEST_F(SonidoTest, SavedSwitchesMuteMusicAndEffectsAtSceneStart) {
  struct Caso {
    bool sonido, fx;
  };
  const Caso casos[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("music ") + (c.sonido ? "on" : "off") + ", effects " +
                 (c.fx ? "on" : "off"));
    // As stored by an earlier run, read when the core loads the profile.
    store->SetInt("sonido", c.sonido ? 1 : 0);
    store->SetInt("fx", c.fx ? 1 : 0);
    Relanzar();
    RegistrarEscena("Tres", 3);
    Sonido* s = Cargar("Tres");
    EXPECT_EQ(s->Musica->mute(), !c.sonido);
    audio.ClearPlays();
    s->PlayError();
    s->PlayCarta(0);
    s->PlayTorre();
    s->PlayCombo();
    s->PlayReloj();
    s->PlayGameOver();
    const auto& p = audio.Plays();
    ASSERT_EQ(p.size(), 6u);
    for (const Play& r : p) EXPECT_EQ(r.muted, !c.fx) << r.clip;
    // A muted channel still takes its turn.
    EXPECT_NE(p[0].source, p[1].source);
    EXPECT_NE(p[1].source, p[2].source);
    EXPECT_EQ(p[3].source, p[0].source);
  }
}

TEST_F(SonidoTest, MuteSettersApplyAndStoreTheSwitches) {
  Sonido* s = Cargar("Tres");
  s->SetMuteFx(true);
  EXPECT_FALSE(perfil->DatosGetFx());
  EXPECT_EQ(store->GetInt("fx"), 0);
  for (auto* a : Fuentes(s)) EXPECT_TRUE(a->mute());
  EXPECT_FALSE(s->Musica->mute());
  s->SetMuteMusic(true);
  EXPECT_TRUE(s->Musica->mute());
  EXPECT_FALSE(perfil->DatosGetSonido());
  EXPECT_EQ(store->GetInt("sonido"), 0);

  // The options screen toggles the saved switch, then asks for the update.
  perfil->DatosSetFx(true);
  s->ActualizarEstadoFx();
  for (auto* a : Fuentes(s)) EXPECT_FALSE(a->mute());
  perfil->DatosSetSonido(true);
  s->ActualizarEstadoMusica();
  EXPECT_FALSE(s->Musica->mute());
}

TEST_F(SonidoTest, WinReplacesTheGameOverJingle) {
  Sonido* s = Cargar("Ocho");
  audio.ClearPlays();
  s->PlayGameOver();
  Frames(30);  // half-way through the jingle
  const plat::SourceId fuente = Ultimo().source;
  ASSERT_TRUE(audio.State(fuente)->playing);
  s->PlayWin();
  ASSERT_EQ(audio.Plays().size(), 2u);
  EXPECT_EQ(Ultimo().source, fuente);
  EXPECT_EQ(audio.ClipName(audio.State(fuente)->clip), "win");
  EXPECT_TRUE(audio.State(fuente)->playing);
  EXPECT_EQ(audio.State(fuente)->position, 0.f);
}

TEST_F(SonidoTest, VibrationFollowsTheSavedSwitch) {
  Sonido* s = Cargar("Tres");
  ASSERT_TRUE(perfil->DatosGetVibrar());  // a fresh profile vibrates
  s->Vibrar();
  EXPECT_EQ(device.Vibrations(), 1);
  perfil->DatosSetVibrar();  // off
  s->Vibrar();
  s->Vibrar();
  EXPECT_EQ(device.Vibrations(), 1);
}

}  // namespace
