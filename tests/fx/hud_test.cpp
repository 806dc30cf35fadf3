// The HUD through the real table content: its set-up from the profile and
// what each push from the table shows.
#include "fx/Hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EscenaFx.h"

namespace {

// The renderers that must share the HUD's layer and order. Both sorting checks walk this list, so
// a renderer added here is covered by the set-up test and by the SetWin test.
std::vector<eng::Renderer*> Visuales(const Hud& h) {
  return {h._puntos, h._record, h._wrecord, h._numCartas, h._imgStage, h._numStage};
}

TEST(Hud, SetUpShowsZeroAndTheRecordsOfTheCurrentGameTypeInTheDevicesFormat) {
  struct Caso {
    const char* nombre;
    std::string lang;
    int tipo;
    std::string record, wrecord;
  };
  // The language picks the separator and the type picks the slot: type 1 reads 12345 and 1234567,
  // type 0 reads 999, too short to be grouped, and 1000, which is not.
  const std::vector<Caso> casos = {
      {"English, fun", "en-US", 1, "12,345", "1,234,567"},
      {"Spanish, fun", "es-ES", 1, "12.345", "1.234.567"},
      {"English, classic", "en-US", 0, "999", "1,000"},
      {"English, extreme", "en-US", 2, "0", "20,400"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EscenaFx e({.tipo = c.tipo, .lang = c.lang});
    // The profile as it was loaded, before the HUD starts with the first frame.
    e.perfil->DatosRecords = {999, 12345, 0};
    e.perfil->DatosWRecord[0] = 1000;
    e.perfil->DatosWRecord[1] = 1234567;
    e.perfil->DatosWRecord[2] = 20400;
    // Set before the first frame because the HUD hands its order to the renderers as it starts.
    e.hud->orden = 7;
    e.Frames(1);
    EXPECT_EQ(e.hud->_puntos->text, "0");
    EXPECT_EQ(e.hud->_record->text, c.record);
    EXPECT_EQ(e.hud->_wrecord->text, c.wrecord);
    for (eng::Renderer* r : Visuales(*e.hud)) {
      EXPECT_EQ(r->sortingLayer, e.hud->capa);
      EXPECT_EQ(r->sortingOrder, 7);
    }
    // A record beaten later is not shown until the next table scene.
    e.perfil->DatosRecords[static_cast<size_t>(c.tipo)] = 50000;
    // The new 50000 sits in the very slot on display, so an unchanged text proves that the record
    // is read once, at the start.
    e.Frames(2);
    EXPECT_EQ(e.hud->_record->text, c.record);
  }
}

TEST(Hud, ScoreIsGroupedAndPunchesAtEveryChange) {
  EscenaFx e({.tipo = 1});
  e.Frames(1);
  const std::string reposo = e.hud->_anPuntos->CurrentClip();
  const std::string golpe = e.hud->_anPuntos->controller->triggers.at("On");
  // If both clips were the same, the checks in the loop could not tell a punch from rest.
  ASSERT_NE(reposo, golpe);
  // The first score equals the "0" already shown and still has to punch: the trigger follows the
  // call, not a difference in value.
  for (const auto& [ptos, texto] : std::vector<std::pair<int, std::string>>{
           {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}}) {
    e.hud->SetPuntos(ptos);
    EXPECT_EQ(e.hud->_puntos->text, texto);
    e.Frames(1);
    EXPECT_EQ(e.hud->_anPuntos->CurrentClip(), golpe) << ptos;
    // A second lets the punch run out, so the next score starts from the resting clip.
    e.Segundos(1);
    EXPECT_EQ(e.hud->_anPuntos->CurrentClip(), reposo) << ptos;
  }
}

TEST(Hud, StockCountShowsNothingForOneCardOrNoneAndNeverSeparators) {
  EscenaFx e({.tipo = 1});
  e.Frames(1);
  // The closing 3 comes after empty texts, so the count must come back once there are two cards or
  // more; 1234 would reveal a separator.
  for (const auto& [num, texto] : std::vector<std::pair<int, std::string>>{
           {60, "60"}, {2, "2"}, {1, ""}, {0, ""}, {-1, ""}, {1234, "1234"}, {3, "3"}}) {
    e.hud->SetNumeroCartas(num);
    EXPECT_EQ(e.hud->_numCartas->text, texto) << num;
  }
}

TEST(Hud, StageDisplayIsHiddenAndLeftAloneInExtreme) {
  struct Caso {
    int tipo;
    bool visible;
    std::string texto;
  };
  for (const Caso& c : {Caso{0, true, "12345"}, Caso{1, true, "12345"}, Caso{2, false, ""}}) {
    SCOPED_TRACE(c.tipo);
    EscenaFx e({.tipo = c.tipo});
    e.Frames(1);
    EXPECT_EQ(e.hud->_imgStage->gameObject()->ActiveSelf(), c.visible);
    EXPECT_EQ(e.hud->_numStage->gameObject()->ActiveSelf(), c.visible);
    // In type 2 the call must neither write the text nor wake the hidden object, hence the second
    // look at ActiveSelf.
    e.hud->SetStage(12345);
    EXPECT_EQ(e.hud->_numStage->text, c.texto);
    EXPECT_EQ(e.hud->_numStage->gameObject()->ActiveSelf(), c.visible);
  }
}

TEST(Hud, SetWinRaisesOnlyTheScoresOrder) {
  EscenaFx e({.tipo = 1});
  e.hud->orden = 40;  // above 22: the new order is 22 whatever the scene's
  e.Frames(1);
  // Called after the first frame, which gave every renderer order 40; only the score moves to 22,
  // and its layer stays.
  e.hud->SetWin();
  EXPECT_EQ(e.hud->_puntos->sortingOrder, 22);
  EXPECT_EQ(e.hud->_puntos->sortingLayer, e.hud->capa);
  for (eng::Renderer* r : Visuales(*e.hud)) {
    if (r == e.hud->_puntos) continue;
    EXPECT_EQ(r->sortingOrder, 40);
    EXPECT_EQ(r->sortingLayer, e.hud->capa);
  }
}

}  // namespace
