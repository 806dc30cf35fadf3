// "Loading": the logo over the felt and three card backs hopping in turn,
// while the loading component waits and deals with the adverts.
#include "engine/Animator.h"
#include "engine/Render.h"
#include "fx/Fondo.h"
#include "menus/Loading.h"
#include "scenes/Contenido.h"
#include "scenes/Escenas.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;

namespace {

constexpr float kSalto = 0.9f;  // one round of the three hops, seconds

std::shared_ptr<eng::AnimatorController> ControladorCartas() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip saltos{"saltos", kSalto, true, {}, {}, ""};
  for (int i = 0; i < 3; ++i) {
    const float x = (i - 1) * 1.25f;
    const float t0 = i * 0.18f;
    saltos.tracks.push_back({"Carta" + std::to_string(i),
                             eng::Prop::Position,
                             {{t0, {x, 0}}, {t0 + 0.14f, {x, 0.45f}}, {t0 + 0.3f, {x, 0}}}});
    saltos.tracks.push_back(
        {"Carta" + std::to_string(i),
         eng::Prop::Rotation,
         {{t0, {0}}, {t0 + 0.14f, {i == 1 ? 0.f : (i - 1) * -8.f}}, {t0 + 0.3f, {0}}}});
  }
  c->clips = {{"saltos", saltos}};
  c->idle = "saltos";
  return c;
}

// The logo breathes: a slow swell of a few hundredths.
std::shared_ptr<eng::AnimatorController> ControladorLogo() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip latido{"latido", 1.8f, true, {}, {}, ""};
  latido.tracks.push_back(
      {"", eng::Prop::Scale, {{0, {1, 1}}, {0.9f, {1.035f, 1.035f}}, {1.8f, {1, 1}}}});
  c->clips = {{"latido", latido}};
  c->idle = "latido";
  return c;
}

}  // namespace

void ConstruirEscenaLoading(const Contexto& ctx) {
  E().SetSortingLayers(CapasDeOrden());
  Core* core = CrearCore(ctx);
  ConstruirFondo(nullptr, false, core);

  GameObject* logo = E().CreateObject("Logo");
  logo->localPosition = {0, 1.1f};
  Dibujo(logo, "logo", "UI", 1, 1.15f);
  logo->AddComponent<eng::Animator>()->controller = ControladorLogo();

  GameObject* cartas = E().CreateObject("Cartas");
  cartas->localPosition = {0, -2.6f};
  for (int i = 0; i < 3; ++i) {
    // Each card's shadow stays on the felt while the card hops above it.
    GameObject* sombra = E().CreateObject("Sombra" + std::to_string(i), cartas);
    sombra->localPosition = {(i - 1) * 1.25f + 0.05f, -0.08f};
    Dibujo(sombra, "sombra", "UI", 0, 0.7f);
    GameObject* carta = E().CreateObject("Carta" + std::to_string(i), cartas);
    carta->localPosition = {(i - 1) * 1.25f, 0};
    Dibujo(carta, ("trasera_" + std::to_string(i)).c_str(), "UI", 1, 0.7f);
  }
  cartas->AddComponent<eng::Animator>()->controller = ControladorCartas();

  auto* loading = E().CreateObject("Loading")->AddComponent<Loading>();
  loading->_core = core;
  EnlazarAnuncios(*loading);
}
