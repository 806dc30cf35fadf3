#include "scenes/Escenas.h"

#include "ads/VAds.h"
#include "engine/Engine.h"
#include "menus/Loading.h"
#include "scenes/Ajustes.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoMenus.h"

void ConstruirEscenaInicio();
void ConstruirEscenaLoading();
void ConstruirEscenaMenu();
void ConstruirEscenaJuego();
void ConstruirEscenaVista();

namespace {
reglas::TipoJuego g_tipoInicial = reglas::TipoJuego::Clasico;
}

void FijarTipoJuegoInicial(reglas::TipoJuego tipo) { g_tipoInicial = tipo; }

Core* CrearCore() {
  const Ajustes& a = AjustesActuales();
  auto* core = eng::E().CreateObject("Core")->AddComponent<Core>();
  core->WRecordActivos = a.wrecordActivos;
  core->Pruebas = a.pruebas;
  core->Reset = a.reset;
  core->Version = a.version;
  core->pro = a.pro;
  core->DirConex = a.dirConex;
  core->DirRecord = a.dirRecord;
  core->DireccionServidor = a.direccionServidor;
  core->DireccionWeb = a.direccionWeb;
  core->EsperaServidorMs = a.esperaServidorMs;
  core->micursor = eng::E().GetSprite("cursor");
  core->micursorSobre = eng::E().GetSprite("cursor_sobre");
  core->TipoJuego = g_tipoInicial;
  eng::E().SetQuitHandler(CerrarVentana);
  return core;
}

void ConstruirAnuncios() { CrearVAds(); }

// Through the class-wide reference at the moment of the call: with no ad
// manager alive the loading scene skips its advert step.
void EnlazarAnuncios(Loading& loading) {
  loading.CargarAds = [] {
    if (VAds::vads) VAds::vads->CargarAds();
  };
  loading.MostrarIntersticial = [] { return VAds::vads && VAds::vads->MostrarIntersticial(); };
}

void RegistrarEscenas() {
  eng::E().RegisterScene("Inicio", ConstruirEscenaInicio);
  eng::E().RegisterScene("Loading", ConstruirEscenaLoading);
  eng::E().RegisterScene("Menu", ConstruirEscenaMenu);
  eng::E().RegisterScene("Juego", ConstruirEscenaJuego);
  eng::E().RegisterScene("Vista", ConstruirEscenaVista);
  RegistrarEscenaAnuncios();
}
