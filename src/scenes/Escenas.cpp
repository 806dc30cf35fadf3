#include "scenes/Escenas.h"

#include "engine/Engine.h"
#include "scenes/Ajustes.h"

void ConstruirEscenaJuego();
void ConstruirEscenaVista();

namespace {
int g_tipoInicial = 0;
}

void FijarTipoJuegoInicial(int tipo) { g_tipoInicial = tipo; }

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
  return core;
}

void RegistrarEscenas() {
  eng::E().RegisterScene("Juego", ConstruirEscenaJuego);
  eng::E().RegisterScene("Vista", ConstruirEscenaVista);
}
