// The effects controller through the real table content: what each request
// shows and sounds, where it goes, and how the copies and scene effects end.
#include "fx/ControlFx.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "EscenaFx.h"
#include "audio/Sonido.h"
#include "engine/AudioSource.h"
#include "fx/Fx20.h"
#include "fx/FxCombo.h"
#include "fx/FxGo.h"
#include "fx/FxPerfect.h"
#include "fx/FxStage.h"
#include "fx/FxWin.h"

namespace {

using eng::GameObject;
using eng::Vec2;

// Explosions are drawn among several clips; any of them will do.
std::vector<std::string> SinVariante(std::vector<std::string> clips) {
  // rfind with position 0 tests for a prefix, so "explosion_2" becomes "explosion" while "combo"
  // or "torre" pass through. The clips come in by value, so the caller's list keeps its names.
  for (auto& c : clips)
    if (c.rfind("explosion_", 0) == 0) c = "explosion";
  return clips;
}

// Compares by axis with a tolerance of 1e-4, because coordinates such as -2.57 have no exact float
// form and may pass through parent transforms before they get here.
void CercaDe(Vec2 real, Vec2 esperado) {
  EXPECT_NEAR(real.x, esperado.x, 1e-4f);
  EXPECT_NEAR(real.y, esperado.y, 1e-4f);
}

// One request and what must follow from it. The name in copia is also the search key among the
// controller's children, so it has to match the object's name exactly.
struct CasoPopUp {
  const char* nombre;
  std::string lang;
  std::function<void(ControlFx&)> crear;
  const char* copia;  // name of the copy it makes
  std::string texto;
  std::optional<Vec2> pos;    // world position; none: where the template places it
  std::optional<Vec2> fuego;  // a firework goes off there
  // The whole list of clips, in order, with explosion variants merged; an empty list means the
  // request must be silent.
  std::vector<std::string> sonidos;
};

TEST(ControlFx, EachRequestMakesItsCopyWithItsTextPlaceAndSound) {
  const std::vector<CasoPopUp> casos = {
      {"card",
       "en-US",
       [](ControlFx& f) {
         f.CrearFx20({-2.5f, 1.25f}, 21);
       },
       "Fx20",
       "+21",
       Vec2{-2.5f, 1.25f},
       std::nullopt,
       {}},
      {"card never grouped",
       "en-US",
       [](ControlFx& f) {
         f.CrearFx20({1, 1}, 12345);
       },
       "Fx20",
       "+12345",
       Vec2{1, 1},
       std::nullopt,
       {}},
      {"tower",
       "en-US",
       [](ControlFx& f) {
         f.CrearFxTorre({3.75f, 1.65f}, 500);
       },
       "FxTorre",
       "500",
       Vec2{3.75f, 1.65f},
       Vec2{3.75f, 1.65f},
       {"torre"}},
      {"stock count",
       "en-US",
       [](ControlFx& f) {
         f.CrearFxCuentaCartas({-1.23f, -2.57f}, 1230);
       },
       "FxCuentaCartas",
       "+1230",
       Vec2{-1.23f, -2.57f},
       std::nullopt,
       {}},
      {"combo, English",
       "en-US",
       [](ControlFx& f) { f.CrearCombo(1230); },
       "FxCombo",
       "+1,230",
       std::nullopt,
       Vec2{4, -1.77f},
       {"combo"}},
      {"combo, Spanish",
       "es-ES",
       [](ControlFx& f) { f.CrearCombo(1230); },
       "FxCombo",
       "+1.230",
       std::nullopt,
       Vec2{4, -1.77f},
       {"combo"}},
      {"small combo",
       "en-US",
       [](ControlFx& f) { f.CrearCombo(50); },
       "FxCombo",
       "+50",
       std::nullopt,
       Vec2{4, -1.77f},
       {"combo"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new scene for every row keeps the counts below exact: a copy or firework left by the
    // previous request would be counted too.
    EscenaFx e({.tipo = 1, .lang = c.lang});
    e.Frames(1);
    // Reading the sounds also clears them, so what the start of the scene played is not charged to
    // the request.
    e.Sonidos();
    c.crear(*e.fx);
    std::vector<GameObject*> copias = e.Activos(c.copia);
    ASSERT_EQ(copias.size(), 1u);
    GameObject* copia = copias.front();
    // The card, tower and stock count copies carry an Fx20; a copy without one must be a combo,
    // whose text hangs from another component.
    if (auto* p = copia->GetComponent<Fx20>()) {
      EXPECT_EQ(p->_numero->text, c.texto);
    } else {
      auto* combo = copia->GetComponent<FxCombo>();
      ASSERT_NE(combo, nullptr);
      EXPECT_EQ(combo->_Txt2D->text, c.texto);
    }
    if (c.pos) {
      CercaDe(copia->WorldPosition(), *c.pos);
    } else {
      // A combo is given no position, so its copy is compared with its template's local position
      // rather than with coordinates repeated here.
      CercaDe(copia->localPosition, e.fx->_OFxCombo->gameObject()->localPosition);
    }
    std::vector<GameObject*> fuegos = e.Activos("Fuegos");
    // Checked for rows without a firework as well, where the count must be 0.
    ASSERT_EQ(fuegos.size(), c.fuego ? 1u : 0u);
    if (c.fuego) CercaDe(fuegos.front()->WorldPosition(), *c.fuego);
    // The tower and combo rows launch a firework yet list no explosion, so those fireworks must be
    // silent.
    EXPECT_EQ(SinVariante(e.Sonidos()), c.sonidos);
  }
}

TEST(ControlFx, CopiesRemoveThemselvesWhenTheirAnimationEnds) {
  EscenaFx e;
  e.Frames(1);
  const size_t antes = e.fx->gameObject()->Children().size();
  e.fx->CrearFx20({0, 0}, 21);
  e.fx->CrearFxTorre({0, 2}, 250);
  e.fx->CrearFxCuentaCartas({-1.23f, -2.57f}, 300);
  e.fx->CrearCombo(150);
  e.fx->CrearFuegos(false, false);
  e.fx->CrearFuegos(false, true);
  // Six requests make eight children: the tower and the combo each add a firework to their own
  // copy (1 + 2 + 1 + 2 + 1 + 1).
  EXPECT_EQ(e.fx->gameObject()->Children().size(), antes + 8);
  e.Segundos(3);
  EXPECT_EQ(e.fx->gameObject()->Children().size(), antes);
}

// The test predicts each place by drawing from a seed, then sets the same seed again and lets the
// controller draw. This holds as long as CrearFuegos takes x and then y as its first two draws;
// swapping them, or drawing anything earlier, breaks the match.
TEST(ControlFx, FireworksDrawXThenYAndNeverReachTheUpperBounds) {
  EscenaFx e;
  e.Frames(1);
  std::set<int> xs, ys;
  for (uint64_t semilla = 1; semilla <= 300; ++semilla) {
    const bool hud = semilla % 2 == 0;
    eng::E().Seed(semilla);
    const int x = eng::E().RandomRange(-6, 6);
    const int y = eng::E().RandomRange(-1, 5);
    eng::E().Seed(semilla);
    e.fx->CrearFuegos(false, hud);
    // The newest copy is taken as the last child, since copies from earlier seeds may still be
    // present.
    GameObject* copia = e.fx->gameObject()->Children().back();
    ASSERT_EQ(copia->name, hud ? "FuegosHud" : "Fuegos");
    CercaDe(copia->WorldPosition(), {static_cast<float>(x), static_cast<float>(y)});
    xs.insert(x);
    ys.insert(y);
    if (semilla % 50 == 0) e.Frames(1);
  }
  // The upper bounds 6 and 5 are excluded, so x covers -6 to 5 (12 values) and y covers -1 to 4 (6
  // values). The seeds are fixed, so the 300 draws give the same coverage on every run.
  EXPECT_EQ(*xs.begin(), -6);
  EXPECT_EQ(*xs.rbegin(), 5);
  EXPECT_EQ(*ys.begin(), -1);
  EXPECT_EQ(*ys.rbegin(), 4);
  EXPECT_EQ(xs.size(), 12u);
  EXPECT_EQ(ys.size(), 6u);
}

// Frame numbers (from 1) at which the explosions of a roulette prize sound.
std::vector<int> FuegosDelPremio(EscenaFx& e, const std::vector<int>& cantidades, float dt,
                                 int frames) {
  e.Frames(1, dt);  // so the first step of each routine sees a frame of dt
  e.Sonidos();
  // All the prizes are requested before the next frame, so their routines run side by side.
  for (int n : cantidades) e.fx->CrearRuletaPremio(n);
  std::vector<int> en;
  // An explosion heard at the request itself, before any frame, is recorded as frame 0; no case
  // expects one.
  for (const auto& s : SinVariante(e.Sonidos()))
    if (s == "explosion") en.push_back(0);
  for (int f = 1; f <= frames; ++f) {
    e.Frames(1, dt);
    for (const auto& s : SinVariante(e.Sonidos()))
      if (s == "explosion") en.push_back(f);
  }
  return en;
}

TEST(ControlFx, RoulettePrizeFiresOneFireworkPerTenthOfASecondDroppingTheRest) {
  struct Caso {
    const char* nombre;
    std::vector<int> cantidades;
    float dt;
    std::vector<int> frames;
  };
  // The request already counts one step. At 0.07 the sum is 0.07 then, and 0.14 on frame 1, which
  // fires and returns to zero; frame 2 gives 0.07 and frame 3 fires again. Keeping the 0.04 left
  // over would reach 0.11 on frame 2 and fire there.
  const std::vector<Caso> casos = {
      {"none", {0}, 0.03f, {}},
      {"negative", {-3}, 0.03f, {}},
      {"one", {1}, 0.03f, {3}},
      // 0.03 a frame: over 0.1 on the fourth step, counting the first.
      {"four", {4}, 0.03f, {3, 7, 11, 15}},
      // 0.07 a frame: the 0.04 beyond 0.1 is dropped, so never two frames running.
      {"leftover dropped", {3}, 0.07f, {1, 3, 5}},
      {"two prizes at once", {2, 1}, 0.03f, {3, 3, 7}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EscenaFx e;
    // Forty frames run well past the last expected shot, at frame 15, so a surplus firework would
    // show up in the list.
    EXPECT_EQ(FuegosDelPremio(e, c.cantidades, c.dt, 40), c.frames);
    EXPECT_TRUE(e.Activos("FuegosHud").empty());
  }
}

TEST(ControlFx, PauseHoldsTheRoulettePrize) {
  EscenaFx e;
  e.Frames(1);
  e.core->SetPausa(true);
  e.Sonidos();
  // Requested during the pause: the prize must be kept and held back, not lost. Two seconds would
  // be ample for two fireworks at a tenth of a second apart.
  e.fx->CrearRuletaPremio(2);
  e.Segundos(2);
  EXPECT_TRUE(e.Sonidos().empty());
  e.core->SetPausa(false);
  e.Segundos(1);
  EXPECT_EQ(SinVariante(e.Sonidos()), (std::vector<std::string>{"explosion", "explosion"}));
}

TEST(ControlFx, StageBannerShowsTheNumberAtEveryDealAndHidesAfterItsClosingAnimation) {
  EscenaFx e({.tipo = 1});
  e.Frames(1);
  FxStage* stage = e.fx->_OFxStage;
  EXPECT_FALSE(stage->gameObject()->ActiveSelf());
  e.fx->StageIni(3);
  EXPECT_TRUE(stage->gameObject()->ActiveSelf());
  EXPECT_FALSE(e.fx->_OFxGo->gameObject()->ActiveSelf());
  EXPECT_EQ(stage->_numero->text, "3");
  // Without this check an empty list would let the loop below pass having tested nothing.
  ASSERT_FALSE(stage->_renderes.empty());
  for (eng::Renderer* r : stage->_renderes) {
    EXPECT_EQ(r->sortingLayer, "Fx");
    EXPECT_EQ(r->sortingOrder, 1000);
  }
  // The banner has no time limit of its own: it stays up until StageFin asks it to close.
  e.Segundos(5);  // the deal
  EXPECT_TRUE(stage->gameObject()->ActiveSelf());
  e.fx->StageFin();
  e.Segundos(1);
  EXPECT_FALSE(stage->gameObject()->ActiveSelf());
  // The same scene object is shown again after hiding, and 12345 appears without a thousands
  // separator.
  e.fx->StageIni(12345);
  EXPECT_TRUE(stage->gameObject()->ActiveSelf());
  EXPECT_EQ(stage->_numero->text, "12345");
}

TEST(ControlFx, ExtremeShowsTheStartBannerAndNeverTheStageBanner) {
  EscenaFx e({.tipo = 2});
  e.Frames(1);
  FxStage* stage = e.fx->_OFxStage;
  GameObject* go = e.fx->_OFxGo->gameObject();
  e.fx->StageIni(1);
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_FALSE(stage->gameObject()->ActiveSelf());
  // The text is still empty, which shows that the number was not even written to the hidden stage
  // banner.
  EXPECT_EQ(stage->_numero->text, "");
  e.Segundos(2);
  e.fx->StageFin();
  e.Segundos(1);
  EXPECT_FALSE(go->ActiveSelf());
  EXPECT_FALSE(stage->gameObject()->ActiveSelf());
  e.fx->StageIni(2);
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_EQ(stage->_numero->text, "");
}

TEST(ControlFx, PerfectTakesThePopUpOrderOfItsFirstShowingAndHidesItself) {
  EscenaFx e;
  e.Frames(1);
  GameObject* perfect = e.fx->_fxPerfect;
  auto* fp = perfect->GetComponent<FxPerfect>();
  e.fx->CrearFx20({0, 0}, 21);
  e.fx->CrearFx20({1, 0}, 21);
  // The counter belongs to the class and outlives scenes, so its current value is read instead of
  // assuming 2 after two pop-ups.
  const int orden = Fx::_numcapa;
  e.fx->CrearPerfect();
  EXPECT_TRUE(perfect->ActiveSelf());
  ASSERT_FALSE(fp->_renderes.empty());
  for (eng::Renderer* r : fp->_renderes) {
    EXPECT_EQ(r->sortingLayer, "Fx");
    EXPECT_EQ(r->sortingOrder, orden);
  }
  e.Segundos(3);
  EXPECT_FALSE(perfect->ActiveSelf());
  // Another pop-up moves the counter on, so the second showing would differ from orden if it took
  // its order afresh.
  e.fx->CrearFx20({0, 0}, 21);
  e.fx->CrearPerfect();
  EXPECT_TRUE(perfect->ActiveSelf());
  for (eng::Renderer* r : fp->_renderes) EXPECT_EQ(r->sortingOrder, orden);
}

TEST(ControlFx, GameOverStopsTheMusicShowsTheEffectAndPlaysItsJingleEachTime) {
  struct Caso {
    bool win;
    const char* jingle;
  };
  for (const Caso& c : {Caso{true, "win"}, Caso{false, "gameover"}}) {
    SCOPED_TRACE(c.jingle);
    EscenaFx e;
    e.Frames(1);
    ASSERT_TRUE(e.sonido->Musica->IsPlaying());
    e.Sonidos();
    e.fx->GameOver(c.win);
    EXPECT_FALSE(e.sonido->Musica->IsPlaying());
    EXPECT_EQ(e.fx->_fxWin->ActiveSelf(), c.win);
    EXPECT_EQ(e.fx->_fxGOver->ActiveSelf(), !c.win);
    e.Segundos(0.5f);
    // A repeated call must leave the same effect visible and play the jingle again, hence the two
    // equal clips expected at the end.
    e.fx->GameOver(c.win);
    EXPECT_EQ(e.fx->_fxWin->ActiveSelf(), c.win);
    EXPECT_EQ(e.fx->_fxGOver->ActiveSelf(), !c.win);
    EXPECT_EQ(e.Sonidos(), (std::vector<std::string>{c.jingle, c.jingle}));
  }
}

TEST(FxWin, WorldRecordBannerInThePlayersLanguageWhenTheScoreReachesIt) {
  struct Caso {
    const char* nombre;
    std::string lang;
    int puntos, wrecord;
    bool espa, ing;
  };
  // Reaching the record is enough, so 5000 against 5000 shows the banner. A world record of 0
  // means none is known and must be ruled out separately, since any score would reach it.
  const std::vector<Caso> casos = {
      {"Spanish, equal", "es-ES", 5000, 5000, true, false},
      {"English, equal", "en-US", 5000, 5000, false, true},
      {"English, above", "en-GB", 5001, 5000, false, true},
      {"English, below", "en-US", 4999, 5000, false, false},
      {"Spanish, below", "es-MX", 0, 1, false, false},
      {"English, no world record known", "en-US", 5000, 0, false, false},
      {"Spanish, no world record known", "es-ES", 1, 0, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EscenaFx e({.tipo = 1, .lang = c.lang});
    e.Frames(1);
    // The index is the game type given to the scene, here 1.
    e.perfil->DatosWRecord[1] = c.wrecord;
    auto* win = e.fx->_fxWin->GetComponent<FxWin>();
    win->Inicio(c.puntos);
    EXPECT_EQ(win->_ejeWREspa->ActiveSelf(), c.espa);
    EXPECT_EQ(win->_ejeWRIng->ActiveSelf(), c.ing);
  }
}

TEST(FxWin, TheWinEffectChecksTheNewRecordAgainstTheWorldRecord) {
  struct Caso {
    int record, wrecord;
    bool banner;
  };
  for (const Caso& c : {Caso{7000, 7000, true}, Caso{6999, 7000, false}}) {
    SCOPED_TRACE(c.record);
    EscenaFx e({.tipo = 0});
    e.Frames(1);
    e.perfil->DatosRecords[0] = c.record;  // as the finished game just set it
    e.perfil->DatosWRecord[0] = c.wrecord;
    // GameOver receives no score, so the effect has to take it from the player's record for this
    // game type, set just above.
    e.fx->GameOver(true);
    e.Segundos(3);
    auto* win = e.fx->_fxWin->GetComponent<FxWin>();
    EXPECT_EQ(win->_ejeWRIng->ActiveSelf(), c.banner);
    // The scene uses its default language, en-US, so the Spanish banner stays hidden in both
    // cases.
    EXPECT_FALSE(win->_ejeWREspa->ActiveSelf());
  }
}

}  // namespace
