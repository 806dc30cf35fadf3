// The background: pictures by game type on the table, the scene's own
// elsewhere, and the triggers of its light.
#include "fx/Fondo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EscenaFx.h"
#include "engine/Render.h"

namespace {

TEST(Fondo, TableFollowsTheGameTypeOtherScenesKeepTheirPictures) {
  struct Caso {
    int tipo;
    bool esJuego;
    int indice;  // of the pictures shown after the start
  };
  // With esJuego false the types are 2 and 1, yet index 0 is expected: a start that ignored the
  // flag would show fondo_2 or fondo_1 and fail.
  for (const Caso& c : {Caso{0, true, 0}, Caso{1, true, 1}, Caso{2, true, 2}, Caso{2, false, 0},
                        Caso{1, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.tipo) + (c.esJuego ? " table" : " other"));
    EscenaFx e({.tipo = c.tipo, .fondoEsJuego = c.esJuego});
    // Read before the first frame, while the renderers still hold what the scene gave them; from
    // that frame on the table's pictures may have replaced both.
    const eng::Sprite* fondoEscena = e.fondo->_srfondo->sprite;
    const eng::Sprite* luzEscena = e.fondo->_srluz->sprite;
    e.Frames(1);
    const auto i = static_cast<size_t>(c.indice);
    if (c.esJuego) {
      EXPECT_EQ(e.fondo->_srfondo->sprite, e.fondo->SFondos[i]);
      EXPECT_EQ(e.fondo->_srluz->sprite, e.fondo->SLuces[i]);
    } else {
      EXPECT_EQ(e.fondo->_srfondo->sprite, fondoEscena);
      EXPECT_EQ(e.fondo->_srluz->sprite, luzEscena);
    }
    // Checked by name as well, which ties the order of SFondos and SLuces to the numbered sprites:
    // type 2 means fondo_2 and luz_2.
    EXPECT_EQ(e.fondo->_srfondo->sprite, eng::E().GetSprite("fondo_" + std::to_string(c.indice)));
    EXPECT_EQ(e.fondo->_srluz->sprite, eng::E().GetSprite("luz_" + std::to_string(c.indice)));
  }
}

TEST(Fondo, SetFondoChangesThePicturesWhateverEsJuegoSays) {
  EscenaFx e({.tipo = 0, .fondoEsJuego = false});
  e.Frames(1);
  // Extremo is index 2, so the checks can't pass on the pair numbered 0 that the scene starts
  // with.
  e.fondo->SetFondo(reglas::TipoJuego::Extremo);
  EXPECT_EQ(e.fondo->_srfondo->sprite, eng::E().GetSprite("fondo_2"));
  EXPECT_EQ(e.fondo->_srluz->sprite, eng::E().GetSprite("luz_2"));
}

TEST(Fondo, EachOperationPlaysTheClipOfItsTrigger) {
  struct Caso {
    const char* trigger;
    void (Fondo::*op)();
  };
  for (const Caso& c : {Caso{"On", &Fondo::AnimacionLuz}, Caso{"Fin", &Fondo::AnimacionFin},
                        Caso{"Off", &Fondo::AnimacionOscuro}}) {
    SCOPED_TRACE(c.trigger);
    EscenaFx e({.tipo = 1});
    e.Frames(2);
    (e.fondo->*c.op)();
    // The animator needs a frame to take the trigger before its current clip can be compared.
    e.Frames(1);
    EXPECT_EQ(e.fondo->_anim->CurrentClip(), e.fondo->_anim->controller->triggers.at(c.trigger));
  }
}

TEST(Fondo, FlashBrightensTheLightAndSettlesBack) {
  EscenaFx e({.tipo = 1});
  e.Frames(2);
  const float reposo = e.fondo->_srluz->color.a;
  e.fondo->AnimacionLuz();
  // The highest alpha over thirty frames is kept, so the result doesn't hang on the exact frame in
  // which the flash peaks.
  float maximo = 0;
  for (int i = 0; i < 30; ++i) {
    e.Frames(1);
    maximo = std::max(maximo, e.fondo->_srluz->color.a);
  }
  EXPECT_GT(maximo, reposo + 0.2f);
  e.Segundos(1);
  EXPECT_FLOAT_EQ(e.fondo->_srluz->color.a, reposo);
}

}  // namespace
