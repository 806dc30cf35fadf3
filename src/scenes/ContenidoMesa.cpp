// The table's pause and continue panels and its controls.
#include "scenes/ContenidoMesa.h"

#include "ads/CanvasVideo.h"
#include "menus/BotonMenu.h"
#include "menus/CanvasMenu.h"
#include "menus/HabitosEscritorio.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoMenus.h"
#include "scenes/ContenidoPerfil.h"
#include "scenes/Piezas.h"
#include "table/FocoMesa.h"
#include "table/Juego.h"

using eng::E;
using eng::GameObject;

namespace {

constexpr eng::Vec2 kCentro{0, 0.3f};
constexpr eng::Vec2 kMarco{8, 5};  // the panel picture's own size

}  // namespace

CanvasMenu* ConstruirCanvasJuego(Juego* juego, Sonido* sonido, Core* core, Perfil* perfil) {
  // Frame at order 0 of the UI layer: the panels' texts and buttons lie above it.
  CanvasMenu* canvas = ConstruirCanvasMenu(nullptr, kCentro, kMarco, true, 0);
  canvas->CanvasJuego = true;
  canvas->EnJuego = [juego] { return juego->GetFase() == static_cast<int32_t>(TipoFase::Juego); };
  canvas->gameObject()->name = "CanvasJuego";
  GameObject* pausa = AgregarPanel(canvas, "PanelPausa", "Pausa", "Paused");
  EstiloBoton estilo;
  estilo.letra = 0.4f;
  // The switches only: the name is entered in the main menu.
  ConstruirOpciones(pausa, sonido, false, {1.05f, 2.4f}, perfil, nullptr);
  BotonMenu* reanudar =
      ConstruirBotonMenu(pausa, "Reanudar", {0, -0.75f}, estilo, sonido, "Continuar", "Resume");
  BotonMenu* abandonar =
      ConstruirBotonMenu(pausa, "Abandonar", {0, -1.8f}, estilo, sonido, "Abandonar", "Abandon");
  // Both work while paused, which they end: the frame's closing clears the pause.
  reanudar->AccionableEnPausa = true;
  reanudar->gameObject()->GetComponent<eng::BoxCollider2D>()->preferredFocus = true;
  abandonar->AccionableEnPausa = true;
  reanudar->AccionPinchado.push_back([canvas] { canvas->ActivarCanvasNumero(-1); });
  abandonar->AccionPinchado.push_back([canvas] { canvas->ActivarCanvasNumero(-1); });
  abandonar->AccionPinchado.push_back([juego] { juego->BotonExit(); });

  GameObject* video = AgregarPanel(canvas, "PanelVideo");
  CanvasVideo* oferta = ConstruirCanvasVideo(
      video, juego, [juego](bool si) { juego->BotonVideoVer(si); }, core);
  // The switcher's frame is the offer's frame.
  if (GameObject* marco = oferta->gameObject()->Find("Marco")) marco->SetActive(false);
  return canvas;
}

void ConstruirControlesMesa(Juego* juego, CanvasMenu* canvas, Sonido* sonido) {
  EstiloBoton redondo;
  redondo.sprite = "pausa";
  redondo.orden = -2;  // under the veil of an open panel, as they do nothing then
  BotonMenu* pausa = ConstruirBotonMenu(nullptr, "Pausa", {7.3f, 4.45f}, redondo, sonido);
  pausa->AccionPinchado.push_back([juego] { juego->AbrirPausa(); });
  redondo.sprite = "salir";
  BotonMenu* salir = ConstruirBotonMenu(nullptr, "Salir", {8.3f, 4.45f}, redondo, sonido);
  salir->AccionPinchado.push_back([juego] { juego->BotonExit(); });

  auto* habitos = E().CreateObject("Habitos")->AddComponent<HabitosEscritorio>();
  habitos->_canvas = canvas;
  habitos->AlEscape = [juego] { juego->AbrirPausa(); };
  habitos->AlPerderFoco = [juego] { juego->AbrirPausa(); };
  habitos->AlPausa = [juego] { juego->AbrirPausa(); };

  eng::Handle<Juego> mesa(juego);
  E().SetFocusSource([mesa](std::vector<eng::FocusTarget>& out) {
    if (Juego* j = mesa.Get()) ObjetivosMesa(*j, out);
  });
  E().SetDrawTarget([mesa]() -> eng::BoxCollider2D* {
    Juego* j = mesa.Get();
    return j ? MazoParaRobar(*j) : nullptr;
  });
}
