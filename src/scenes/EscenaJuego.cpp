// The card table: background, sound, table controller with its cards, clock,
// HUD, effects, the roulette, the pause and continue panels and the controls.
#include "ads/VAds.h"
#include "audio/Sonido.h"
#include "clock/Reloj.h"
#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "fx/ControlFx.h"
#include "fx/Fondo.h"
#include "fx/Hud.h"
#include "roulette/Ruleta.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoCartas.h"
#include "scenes/ContenidoMesa.h"
#include "scenes/ContenidoPerfil.h"
#include "scenes/ContenidoRuleta.h"
#include "scenes/Escenas.h"
#include "table/Juego.h"

using eng::E;

namespace {

// The table's shake on a miss. It moves the object above the cards' anchor,
// never the anchor: cards fly in the anchor's frame, so a flight started
// during the shake keeps its line.
std::shared_ptr<eng::AnimatorController> ControladorMesa() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip fallar{"fallar", 0.36f, false, {}, {}, ""};
  fallar.tracks.push_back({"",
                           eng::Prop::Position,
                           {{0, {0, 0}},
                            {0.05f, {0.14f, 0}},
                            {0.11f, {-0.12f, 0.02f}},
                            {0.18f, {0.09f, -0.02f}},
                            {0.25f, {-0.05f, 0}},
                            {0.31f, {0.02f, 0}},
                            {0.36f, {0, 0}}}});
  c->clips = {{"quieta", {"quieta", 0.01f, false, {}, {}, ""}}, {"fallar", fallar}};
  c->idle = "quieta";
  c->triggers[disparo::Fallar] = "fallar";
  return c;
}

}  // namespace

void ConstruirEscenaJuego(const Contexto& ctx) {
  const Ajustes& a = ctx.ajustes;
  E().SetSortingLayers(CapasDeOrden());
  Core* core = CrearCore(ctx);
  Fondo* fondo = ConstruirFondo(nullptr, true, core);
  Sonido* sonido = ConstruirSonido(nullptr, "musica_juego", a.canales, ctx.perfil);

  auto* juego = E().CreateObject("Juego")->AddComponent<Juego>();
  eng::GameObject* mesa = E().CreateObject("Mesa");
  // The layout, the HUD, the clock, the roulette and the corner controls are
  // laid out on the design width; they follow the screen's.
  Ajuste(mesa);
  eng::GameObject* ajuste = E().CreateObject("Ajuste");
  Ajuste(ajuste);
  auto* animMesa = mesa->AddComponent<eng::Animator>();
  animMesa->controller = ControladorMesa();
  eng::GameObject* eje = E().CreateObject("EjeJuego", mesa);

  eng::GameObject* plantillas = E().CreateObject("Plantillas");
  GrafBarajas* graf = ConstruirGrafBarajas(plantillas);
  FxCarta* fantasma = ConstruirFantasma(plantillas);
  Carta* plantilla = ConstruirPlantillaCarta(plantillas, fantasma);
  plantilla->_alTocar = [juego](int zona, int numero) { juego->CartaSeleccionar(zona, numero); };

  Hud* hud = ConstruirHud(ajuste, core, ctx.perfil);
  Reloj* reloj = ConstruirReloj(ajuste, sonido, core);
  reloj->_finTiempo = [juego] { juego->IrGameOver(); };
  reloj->_sumarPuntos = [juego](int ptos) { juego->RelojAddPuntos(ptos); };
  ControlFx* fx = ConstruirControlFx(nullptr, sonido, core, ctx.perfil);
  CanvasMenu* canvas = ConstruirCanvasJuego(juego, sonido, core, ctx.perfil);
  ConstruirControlesMesa(juego, canvas, sonido);
  for (const char* control : {"Pausa", "Salir"})
    if (eng::GameObject* o = E().FindObject(control)) o->SetParent(ajuste);
  Ruleta* ruleta = ConstruirRuleta(ajuste, graf, sonido, core);
  ruleta->_alFuegos = [juego](int numfuegos) { juego->RuletaFuegos(numfuegos); };
  ruleta->_alPagar = [juego](int ptos) { juego->RuletaPuntos(ptos); };

  juego->_sonido = sonido;
  juego->_hud = hud;
  juego->_controlFx = fx;
  juego->_controlReloj = reloj;
  juego->_canvasMenu = canvas;
  juego->_ruleta = ruleta;
  juego->_fondo = fondo;
  juego->_ejeJuego = eje;
  juego->_grafBaraja = graf;
  juego->_OCarta = plantilla;
  juego->_animJuego = animMesa;
  juego->_core = core;
  juego->_perfil = ctx.perfil;
  juego->_vads = VAds::Superviviente();
  juego->_ruletaTipoJuego = a.ruletaTipoJuego;
  juego->_numRuletaMax = a.numRuletaMax;
  juego->_carpetaDatos = a.carpetaDatos;
}
