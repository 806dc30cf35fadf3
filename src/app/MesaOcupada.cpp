/*
 * Effects are picked from the frame number alone, so equal frames ask for equal effects in every
 * run.
 */
#include "app/MesaOcupada.h"

#include "app/Bot.h"
#include "engine/Engine.h"
#include "fx/ControlFx.h"
#include "table/Carta.h"
#include "table/Juego.h"

void OcuparMesa(Juego& j, int f) {
  if (j._controlFx) {
    if (f % 6 == 0) j._controlFx->CrearFuegos(false, f % 12 == 0);
    if (f % 4 == 0) {
      // f is a multiple of 4 here, so x takes odd values from -7 to 5 and y whole ones from -1 to
      // 3: f = 8 gives (1, 2).
      const eng::Vec2 p{static_cast<float>(f % 14) - 7.f, static_cast<float>(f % 5) - 1.f};
      j._controlFx->CrearFx20(p, 21);
    }
  }
  if (f % 8 == 0 && j.GetFase() == static_cast<int>(TipoFase::Juego)) {
    Jugada jd = ElegirJugada(j);
    if (jd.tipo == Jugada::Carta)
      eng::E().TapCollider(j.Mesa()[static_cast<size_t>(jd.slot)]->_col);
    if (jd.tipo == Jugada::Robar) eng::E().TapCollider(j.Mazo().front()->_col);
  }
}
