// The felt and the light above it. The light's animator flashes it on good
// plays and darkens the room at the end: a black veil over the felt, below
// the cards, so the cards stand out more, never less.
#include <memory>
#include <string>

#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Render.h"
#include "fx/Fondo.h"
#include "menus/Resolucion.h"
#include "scenes/Contenido.h"

using eng::E;
using eng::GameObject;

namespace {

constexpr float kLuzNormal = 0.6f;

// Alpha of the light and of its veil, over a clip.
void Pistas(eng::Clip& clip, std::vector<eng::Key> luz, std::vector<eng::Key> velo) {
  clip.tracks.push_back({"", eng::Prop::Alpha, std::move(luz)});
  clip.tracks.push_back({"Velo", eng::Prop::Alpha, std::move(velo)});
}

std::shared_ptr<eng::AnimatorController> ControladorLuz() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip normal{"normal", 0.01f, false, {}, {}, ""};
  Pistas(normal, {{0, {kLuzNormal}}}, {{0, {0}}});
  normal.tracks.push_back({"", eng::Prop::Scale, {{0, {1, 1}}}});

  eng::Clip destello{"destello", 0.6f, false, {}, {}, ""};
  Pistas(destello, {{0, {kLuzNormal}}, {0.1f, {1}}, {0.6f, {kLuzNormal}}}, {{0, {0}}});
  destello.tracks.push_back(
      {"", eng::Prop::Scale, {{0, {1, 1}}, {0.1f, {1.08f, 1.08f}}, {0.6f, {1, 1}}}});

  // The end of a game: the light goes down slowly and the felt darkens.
  eng::Clip fin{"fin", 1.5f, false, {}, {}, "fin_quieto"};
  Pistas(fin, {{0, {kLuzNormal}}, {1.5f, {0.15f}}}, {{0, {0}}, {1.5f, {0.45f}}});
  eng::Clip finQuieto{"fin_quieto", 1, true, {}, {}, ""};
  Pistas(finQuieto, {{0, {0.15f}}}, {{0, {0.45f}}});

  // A quick dimming, for a scene about to change.
  eng::Clip off{"off", 0.4f, false, {}, {}, "off_quieto"};
  Pistas(off, {{0, {kLuzNormal}}, {0.4f, {0.3f}}}, {{0, {0}}, {0.4f, {0.3f}}});
  eng::Clip offQuieto{"off_quieto", 1, true, {}, {}, ""};
  Pistas(offQuieto, {{0, {0.3f}}}, {{0, {0.3f}}});

  c->clips = {{"normal", normal},        {"destello", destello}, {"fin", fin},
              {"fin_quieto", finQuieto}, {"off", off},           {"off_quieto", offQuieto}};
  c->idle = "normal";
  c->triggers[disparo::On] = "destello";
  c->triggers[disparo::Fin] = "fin";
  c->triggers[disparo::Off] = "off";
  return c;
}

}  // namespace

Fondo* ConstruirFondo(GameObject* parent, bool esJuego, Core* core) {
  GameObject* raiz = E().CreateObject("Fondo", parent);
  // The felt covers the whole window, however wide.
  raiz->AddComponent<Resolucion>()->Cubrir = true;
  auto* fondo = raiz->AddComponent<Fondo>();
  fondo->_core = core;
  for (int t = 0; t < 3; ++t) {
    fondo->SFondos[static_cast<size_t>(t)] = E().GetSprite("fondo_" + std::to_string(t));
    fondo->SLuces[static_cast<size_t>(t)] = E().GetSprite("luz_" + std::to_string(t));
  }
  fondo->EsJuego = esJuego;

  auto* tapete = E().CreateObject("Tapete", raiz)->AddComponent<eng::SpriteRenderer>();
  tapete->sprite = fondo->SFondos[0];
  tapete->sortingLayer = "Fondo";
  tapete->sortingOrder = 0;

  GameObject* luzObj = E().CreateObject("Luz", raiz);
  auto* luz = luzObj->AddComponent<eng::SpriteRenderer>();
  luz->sprite = fondo->SLuces[0];
  luz->sortingLayer = "Fondo";
  luz->sortingOrder = 1;
  luz->color.a = kLuzNormal;

  // Any full-screen picture tinted black serves as the veil.
  auto* velo = E().CreateObject("Velo", luzObj)->AddComponent<eng::SpriteRenderer>();
  velo->sprite = fondo->SFondos[0];
  velo->sortingLayer = "Fondo";
  velo->sortingOrder = 2;
  velo->color = {0, 0, 0, 0};

  auto* anim = luzObj->AddComponent<eng::Animator>();
  anim->controller = ControladorLuz();

  fondo->_srfondo = tapete;
  fondo->_srluz = luz;
  fondo->_anim = anim;
  return fondo;
}
