#include "scenes/Escenas.h"

#include "ads/VAds.h"
#include "engine/Engine.h"
#include "menus/Loading.h"
#include "scenes/Contenido.h"
#include "scenes/ContenidoMenus.h"

void ConstruirEscenaInicio(const Contexto& ctx);
void ConstruirEscenaLoading(const Contexto& ctx);
void ConstruirEscenaMenu(const Contexto& ctx);
void ConstruirEscenaJuego(const Contexto& ctx);
void ConstruirEscenaVista(const Contexto& ctx);

Core* CrearCore(const Contexto& ctx) {
  const Ajustes& a = ctx.ajustes;
  auto* core = eng::E().CreateObject("Core")->AddComponent<Core>();
  core->Version = a.version;
  core->micursor = eng::E().GetSprite("cursor");
  core->micursorSobre = eng::E().GetSprite("cursor_sobre");
  core->TipoJuego = ctx.tipoInicial;
  core->_perfil = ctx.perfil;
  // A copy wakes (and goes) when the builder ends; the scene is wired to the
  // core that stays.
  Core* queda = Core::Superviviente();
  eng::E().SetQuitHandler([queda] { CerrarVentana(queda); });
  return queda;
}

void ConstruirAnuncios(const Contexto& ctx, Core* core) {
  VAds* vads = CrearVAds(ctx);
  if (VAds::Superviviente() != vads) return;
  // The orderly exit tells the manager to shut down, while it is there.
  core->OnSalir = [h = eng::Handle<VAds>(vads)] {
    if (VAds* v = h.Get()) v->Salir();
  };
}

// Through the manager that survives, while it is there: with none the
// loading scene skips its advert step.
void EnlazarAnuncios(Loading& loading) {
  const eng::Handle<VAds> vads = VAds::Superviviente();
  loading.CargarAds = [vads] {
    if (VAds* v = vads.Get()) v->CargarAds();
  };
  loading.MostrarIntersticial = [vads] {
    VAds* v = vads.Get();
    return v && v->MostrarIntersticial();
  };
}

void RegistrarEscenas(const Contexto& ctx) {
  const Contexto* c = &ctx;
  eng::E().RegisterScene("Inicio", [c] { ConstruirEscenaInicio(*c); });
  eng::E().RegisterScene("Loading", [c] { ConstruirEscenaLoading(*c); });
  eng::E().RegisterScene("Menu", [c] { ConstruirEscenaMenu(*c); });
  eng::E().RegisterScene("Juego", [c] { ConstruirEscenaJuego(*c); });
  eng::E().RegisterScene("Vista", [c] { ConstruirEscenaVista(*c); });
  RegistrarEscenaAnuncios(ctx);
}
