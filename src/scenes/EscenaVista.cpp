// A still view of the table layout with every card face up, the stock and the
// waste pile: for judging the layout and the card art by eye.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Render.h"
#include "fx/Fondo.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoPerfil.h"
#include "scenes/Escenas.h"
#include "table/Juego.h"

using eng::E;

namespace {

void CartaQuieta(eng::GameObject* mesa, eng::Vec2 pos, const eng::Sprite* cara, int orden) {
  eng::GameObject* o = E().CreateObject("Carta", mesa);
  o->localPosition = pos;
  auto* sombra = E().CreateObject("Sombra", o)->AddComponent<eng::SpriteRenderer>();
  sombra->gameObject()->localPosition = {0.07f, -0.09f};
  sombra->sprite = E().GetSprite("sombra");
  sombra->sortingOrder = orden - 1;
  auto* spr = o->AddComponent<eng::SpriteRenderer>();
  spr->sprite = cara;
  spr->sortingOrder = orden;
}

}  // namespace

void ConstruirEscenaVista(const Contexto& ctx) {
  const Ajustes& a = ctx.ajustes;
  E().SetSortingLayers(CapasDeOrden());
  ConstruirFondo(nullptr, true, CrearCore(ctx));
  // The real loader reads the layout, so the view shows what the table deals on.
  eng::GameObject* lector = E().CreateObject("Lector");
  lector->SetActive(false);
  auto* juego = lector->AddComponent<Juego>();
  juego->_carpetaDatos = a.carpetaDatos;
  juego->CargarDatosCartas();
  // The layout follows the window's width as the table's does.
  eng::GameObject* mesa = E().CreateObject("Mesa");
  Ajuste(mesa);
  char nombre[16];
  for (int n = 0; n < 28; ++n) {
    if (!juego->DatosCartas()[static_cast<size_t>(n)]) continue;
    std::snprintf(nombre, sizeof nombre, "carta_%02d", (n * 7) % 40);
    CartaQuieta(mesa, juego->PosSlot(n), E().GetSprite(nombre), 2 * n);
  }
  for (int k = 0; k < 4; ++k)
    CartaQuieta(mesa, juego->EjeMazo() + eng::Vec2{-0.04f * k, 0.04f * k},
                E().GetSprite("trasera_" + std::to_string(k % 3)), -11 + k);
  CartaQuieta(mesa, juego->EjePoza(), E().GetSprite("carta_36"), 56);
  // Only its reader was wanted: a table controller left in the scene would
  // stand there without the table it drives.
  lector->Destroy();
}
