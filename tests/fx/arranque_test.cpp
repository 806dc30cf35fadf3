// The effects' drawing order from the start of the program: its own process,
// since the counter is never set back while the program runs.
#include <gtest/gtest.h>

#include "EscenaFx.h"
#include "fx/ControlFx.h"
#include "fx/Fx20.h"
#include "fx/FxCombo.h"

namespace {

int OrdenPopUp(EscenaFx& e, const char* nombre) {
  return e.Activos(nombre).back()->GetComponent<Fx20>()->_numero->sortingOrder;
}

TEST(NumCapa, PopUpsStackFromOneAndCombosLieTenAboveAcrossScenes) {
  EscenaFx e;
  e.Frames(1);
  EXPECT_EQ(Fx::_numcapa, 0);
  e.fx->CrearFx20({0, 0}, 21);
  EXPECT_EQ(OrdenPopUp(e, "Fx20"), 1);
  e.fx->CrearFxTorre({0, 2}, 500);
  EXPECT_EQ(OrdenPopUp(e, "FxTorre"), 2);
  e.fx->CrearCombo(150);
  auto* combo = e.Activos("FxCombo").back()->GetComponent<FxCombo>();
  ASSERT_EQ(combo->_renderes.size(), 2u);
  for (eng::Renderer* r : combo->_renderes) {
    EXPECT_EQ(r->sortingOrder, 12);
    EXPECT_EQ(r->sortingLayer, "Fx");
  }
  EXPECT_EQ(Fx::_numcapa, 2);  // a combo does not move the counter

  // A new game: the counter carries on.
  e.Recargar();
  e.fx->CrearFxCuentaCartas({-1.23f, -2.57f}, 300);
  EXPECT_EQ(OrdenPopUp(e, "FxCuentaCartas"), 3);
  e.fx->CrearCombo(150);
  for (eng::Renderer* r : e.Activos("FxCombo").back()->GetComponent<FxCombo>()->_renderes)
    EXPECT_EQ(r->sortingOrder, 13);
}

}  // namespace
