// "Menu": the title, the three game types, the panels of options, records
// and medals, the records web page and the exit.
#include "audio/Sonido.h"
#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "fx/Fondo.h"
#include "menus/BotonMenu.h"
#include "menus/CanvasMenu.h"
#include "menus/HabitosEscritorio.h"
#include "menus/Menu.h"
#include "menus/Vista.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoMenus.h"
#include "scenes/ContenidoPerfil.h"
#include "scenes/Escenas.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;

namespace {

constexpr float kYTitulo = 2.55f;
constexpr float kSalida = 0.9f;  // the menu's exit animation, seconds

// The whole menu: a dark veil that comes down over everything, ending in
// IrJuego or CerrarApp, and stays down.
std::shared_ptr<eng::AnimatorController> ControladorMenu() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip quieto{"quieto", 0.01f, false, {}, {}, ""};
  quieto.tracks.push_back({"Velo", eng::Prop::Alpha, {{0, {0}}}});
  eng::Clip oscuro{"oscuro", 1, true, {}, {}, ""};
  oscuro.tracks.push_back({"Velo", eng::Prop::Alpha, {{0, {1}}}});
  auto salida = [](const char* nombre, const char* fin) {
    eng::Clip s{nombre, kSalida, false, {}, {}, "oscuro"};
    s.tracks.push_back({"Velo", eng::Prop::Alpha, {{0, {0}}, {0.35f, {0}}, {kSalida, {1}}}});
    s.events = {{0, evento::PlayMover}, {kSalida, fin}};
    return s;
  };
  c->clips = {{"quieto", quieto},
              {"oscuro", oscuro},
              {"juego", salida("juego", evento::IrJuego)},
              {"salir", salida("salir", evento::CerrarApp)}};
  c->idle = "quieto";
  c->triggers[disparo::Juego] = "juego";
  c->triggers[disparo::Salir] = "salir";
  return c;
}

// A group that comes in from `desde` when the scene opens and leaves towards
// `hacia` on "Fin".
std::shared_ptr<eng::AnimatorController> ControladorEntradaSalida(eng::Vec2 reposo, eng::Vec2 desde,
                                                                  eng::Vec2 hacia) {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip entrada{"entrada", 0.55f, false, {}, {}, ""};
  const eng::Vec2 pasado = reposo + (reposo - desde) * 0.04f;
  entrada.tracks.push_back(
      {"",
       eng::Prop::Position,
       {{0, {desde.x, desde.y}}, {0.42f, {pasado.x, pasado.y}}, {0.55f, {reposo.x, reposo.y}}}});
  eng::Clip fin{"fin", 0.5f, false, {}, {}, "fuera"};
  fin.tracks.push_back(
      {"", eng::Prop::Position, {{0, {reposo.x, reposo.y}}, {0.5f, {hacia.x, hacia.y}}}});
  eng::Clip fuera{"fuera", 1, true, {}, {}, ""};
  fuera.tracks.push_back({"", eng::Prop::Position, {{0, {hacia.x, hacia.y}}}});
  c->clips = {{"entrada", entrada}, {"fin", fin}, {"fuera", fuera}};
  c->idle = "entrada";
  c->triggers[disparo::Fin] = "fin";
  return c;
}

}  // namespace

void ConstruirEscenaMenu(const Contexto& ctx) {
  const Ajustes& a = ctx.ajustes;
  E().SetSortingLayers(CapasDeOrden());
  Core* core = CrearCore(ctx);
  ConstruirFondo(nullptr, false, core);
  Sonido* sonido = ConstruirSonido(nullptr, "musica_menu", a.canales, ctx.perfil);

  GameObject* objMenu = E().CreateObject("Menu");
  auto* animMenu = objMenu->AddComponent<eng::Animator>();
  animMenu->controller = ControladorMenu();
  auto* menu = objMenu->AddComponent<Menu>();
  GameObject* velo = E().CreateObject("Velo", objMenu);
  auto* dibujoVelo = Dibujo(velo, "velo", "UI", 100);
  velo->AddComponent<CubreVista>();
  dibujoVelo->color = {0.01f, 0.02f, 0.015f, 0};

  GameObject* titulo = E().CreateObject("Logo");
  titulo->localPosition = {0, kYTitulo};
  Dibujo(titulo, "logo", "UI", 1, 1.1f);
  auto* animTitulo = titulo->AddComponent<eng::Animator>();
  animTitulo->controller =
      ControladorEntradaSalida({0, kYTitulo}, {0, kYTitulo + 6}, {0, kYTitulo + 7});

  ConstruirWChampion(titulo, {0, -1.77f}, core, ctx.perfil);

  GameObject* grupo = E().CreateObject("BotonesMenu");
  // The row of buttons spans the design width: it follows the screen's.
  Ajuste(grupo);
  auto* animBotones = grupo->AddComponent<eng::Animator>();
  animBotones->controller = ControladorEntradaSalida({0, 0}, {0, -7}, {0, -9});

  menu->_sonido = sonido;
  menu->_animMenu = animMenu;
  menu->_animBotMenu = animBotones;
  menu->_animTitulo = animTitulo;
  menu->_core = core;
  menu->_servidor = ctx.servidor;

  // The panels pause the game while they are up, so the menu's own buttons
  // behind the frame rest; the panel buttons and the frame's close work on.
  // The frame is as big as the row of panel buttons below it allows: the
  // medal board is the largest panel. It fits a 4:3 screen unstretched.
  constexpr eng::Vec2 kMarco{12.8f, 8.0f};
  CanvasMenu* canvas = ConstruirCanvasMenu(nullptr, {0, 0.95f}, kMarco, true);
  ConstruirOpciones(AgregarPanel(canvas, "Opciones"), sonido, true, {1.6f, 3.6f}, ctx.perfil,
                    ctx.servidor);
  ConstruirRecords(AgregarPanel(canvas, "Records", "RÉCORDS", "RECORDS"), core, ctx.perfil);
  ConstruirLogros(AgregarPanel(canvas, "Logros"), kMarco.y, core, ctx.perfil);
  EstiloBoton cerrar;
  cerrar.sprite = "salir";
  cerrar.orden = 45;
  BotonMenu* botonCerrar = ConstruirBotonMenu(
      MarcoDe(canvas), "CerrarPanel", {kMarco.x / 2 - 0.5f, kMarco.y / 2 - 0.5f}, cerrar, sonido);
  botonCerrar->AccionableEnPausa = true;
  botonCerrar->AccionPinchado.push_back([canvas] { canvas->ActivarCanvasNumero(-1); });

  struct Tipo {
    const char* nombre;
    const char* es;
    const char* en;
    eng::Color tinte;
  };
  const Tipo tipos[] = {{"Clasico", "CLÁSICO", "CLASSIC", eng::Color::Rgb(110, 205, 130)},
                        {"Fun", "FUN", "FUN", eng::Color::Rgb(110, 160, 235)},
                        {"Extremo", "EXTREMO", "EXTREME", eng::Color::Rgb(230, 110, 105)}};
  EstiloBoton grande;
  grande.tam = {1.2f, 1.45f};
  grande.letra = 0.5f;
  for (int i = 0; i < 3; ++i) {
    grande.tinte = tipos[i].tinte;
    BotonMenu* b = ConstruirBotonMenu(grupo, tipos[i].nombre, {(i - 1) * 4.9f, -0.75f}, grande,
                                      sonido, tipos[i].es, tipos[i].en);
    b->AccionPinchado.push_back(
        [menu, i] { menu->BotonIrJuego(reglas::kTiposJuegoTodos[static_cast<size_t>(i)]); });
    b->AlSoltar = [menu] { return menu->Elegir(); };
    // The keyboard starts on the first game type, never on the exit.
    if (i == 0) b->gameObject()->GetComponent<eng::BoxCollider2D>()->preferredFocus = true;
  }

  struct Fila {
    const char* nombre;
    const char* es;
    const char* en;
    int panel;  // -1: not a panel button
  };
  const Fila fila[] = {{"PanelOpciones", "OPCIONES", "OPTIONS", 0},
                       {"PanelRecords", "RÉCORDS", "RECORDS", 1},
                       {"PanelLogros", "LOGROS", "MEDALS", 2},
                       {"Online", "ONLINE", "ONLINE", -1},
                       {"SalirApp", "SALIR", "EXIT", -1}};
  EstiloBoton pequeno;
  pequeno.tam = {0.92f, 0.95f};
  pequeno.letra = 0.3f;
  pequeno.tinte = eng::Color::Rgb(214, 182, 120);
  for (int i = 0; i < 5; ++i) {
    const Fila& f = fila[i];
    // The panel buttons stay bright above an open panel's shade: they switch panels.
    pequeno.orden = f.panel >= 0 ? 50 : 10;
    BotonMenu* b =
        ConstruirBotonMenu(grupo, f.nombre, {(i - 2) * 3.3f, -3.55f}, pequeno, sonido, f.es, f.en);
    if (f.panel >= 0) {
      b->AccionableEnPausa = true;
      b->AlSoltar = [menu] { return menu->Usable(); };
      b->AccionPinchado.push_back([canvas, n = f.panel] { canvas->ActivarCanvasNumero(n); });
    }
  }
  grupo->Find("Online")->GetComponent<BotonMenu>()->AccionPinchado.push_back(
      [menu] { menu->BotonIrOnline(); });
  grupo->Find("SalirApp")->GetComponent<BotonMenu>()->AlSoltar = [menu] { return menu->Elegir(); };
  grupo->Find("SalirApp")->GetComponent<BotonMenu>()->AccionPinchado.push_back([menu] {
    menu->BotonSalirApp();
  });

  GameObject* version = E().CreateObject("EjeVersion");
  Ajuste(version);
  ConstruirVersion(version, {-8.45f, 4.62f}, core);

  auto* habitos = E().CreateObject("Habitos")->AddComponent<HabitosEscritorio>();
  habitos->_canvas = canvas;
  habitos->AlEscape = [menu] { menu->BotonSalirApp(); };
}
