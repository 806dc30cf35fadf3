// The ad manager with its settings, the continue offer's panel, and a scene
// for looking at the adverts over the table.
#include <functional>

#include "ads/CanvasVideo.h"
#include "ads/VAds.h"
#include "engine/Physics.h"
#include "engine/UI.h"
#include "scenes/Contenido.h"
#include "scenes/Escenas.h"
#include "scenes/Piezas.h"
#include "table/Juego.h"

using eng::E;
using eng::GameObject;

void ConstruirEscenaJuego(const Contexto& ctx);

VAds* CrearVAds(const Contexto& ctx) {
  const Ajustes& a = ctx.ajustes;
  auto* vads = E().CreateObject("VAds")->AddComponent<VAds>();
  vads->_perfil = ctx.perfil;
  vads->BannerId = a.bannerId;
  vads->IntesticialId = a.intersticialId;
  vads->VideoId = a.videoId;
  vads->TotIntersticial = a.totIntersticial;
  vads->Pruebas = a.anunciosPruebas;
  vads->Off = a.anunciosOff;
  return vads;
}

namespace {

const eng::Color kBlanco = eng::Color::Rgb(255, 252, 240);
const eng::Color kOro = eng::Color::Rgb(255, 214, 90);

// The label's object carries the panel's field name, so every text of the panel
// has a name of its own.
GameObject* BotonPanel(GameObject* parent, const char* nombre, eng::Vec2 pos,
                       std::function<void()> alPulsar, const char* nombreEtiqueta,
                       eng::TextLabel** etiqueta) {
  GameObject* o = E().CreateObject(nombre, parent);
  o->localPosition = pos;
  auto* spr = Dibujo(o, "boton", "UI", 2);
  auto* col = o->AddComponent<eng::BoxCollider2D>();
  col->size = spr->sprite ? eng::Vec2{spr->sprite->WorldWidth(), spr->sprite->WorldHeight()}
                          : eng::Vec2{3.2f, 0.9f};
  auto* b = o->AddComponent<eng::Button>();
  b->target = spr;
  b->onClick = std::move(alPulsar);
  GameObject* t = E().CreateObject(nombreEtiqueta, o);
  *etiqueta = Texto(t, 0.48f, kBlanco, "UI", 3);
  return o;
}

// Opens one full-screen advert once the network has it, so that it can be
// looked at (and photographed) without playing up to it.
class MuestraAnuncio : public eng::Behaviour<MuestraAnuncio> {
 public:
  std::string cual;  // "interstitial" or "video"
  eng::Handle<VAds> vads;
  void Update() override {
    VAds* v = vads.Get();
    if (hecho_ || !v) return;
    if (cual == "interstitial" && v->IntersCargado()) hecho_ = v->MostrarIntersticial();
    if (cual == "video" && v->IsVideoCargado()) {
      v->MostrarVideo();
      hecho_ = true;
    }
  }

 private:
  bool hecho_ = false;
};

void ConstruirEscenaAnuncios(const Contexto& ctx) {
  ConstruirEscenaJuego(ctx);
  CrearVAds(ctx);
  // The table was built before its manager.
  const eng::Handle<VAds> vads = VAds::Superviviente();
  for (Juego* juego : E().FindComponents<Juego>(true)) juego->_vads = vads;
  auto* muestra = E().CreateObject("MuestraAnuncio")->AddComponent<MuestraAnuncio>();
  muestra->cual = ctx.ajustes.anuncioMuestra;
  muestra->vads = vads;
}

}  // namespace

CanvasVideo* ConstruirCanvasVideo(GameObject* parent, Juego* juego,
                                  const std::function<void(bool)>& responder, Core* core) {
  GameObject* raiz = E().CreateObject("CanvasVideo", parent);
  auto* panel = raiz->AddComponent<CanvasVideo>();
  panel->_core = core;
  panel->TimePremioAds = juego ? juego->GetTimePremioAds() : 0;
  Dibujo(E().CreateObject("Marco", raiz), "panel", "UI", 0);

  GameObject* titulo = E().CreateObject("TxtTitulo", raiz);
  titulo->localPosition = {0, 1.45f};
  panel->TxtTitulo = Texto(titulo, 0.95f, kOro, "UI", 1);
  GameObject* texto = E().CreateObject("TxtTexto", raiz);
  texto->localPosition = {0, 0.2f};
  panel->TxtTexto = Texto(texto, 0.55f, kBlanco, "UI", 1);

  BotonPanel(
      raiz, "VideoSi", {-1.85f, -1.5f},
      [responder] {
        if (responder) responder(true);
      },
      "TxtSi", &panel->TxtSi);
  BotonPanel(
      raiz, "VideoNo", {1.85f, -1.5f},
      [responder] {
        if (responder) responder(false);
      },
      "TxtNo", &panel->TxtNo);
  return panel;
}

void RegistrarEscenaAnuncios(const Contexto& ctx) {
  E().RegisterScene("Anuncios", [c = &ctx] { ConstruirEscenaAnuncios(*c); });
}
