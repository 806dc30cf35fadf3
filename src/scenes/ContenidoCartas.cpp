// The card and ghost templates and the card pictures.
#include "scenes/ContenidoCartas.h"

#include <cstdio>

#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Render.h"

using eng::E;

namespace {

// Width and height of the card's touch area, fixed here rather than taken from a sprite.
constexpr float kAnchoCarta = 1.5f, kAltoCarta = 2.05f;

// Runs on the card's root, so the track path "Eje/Cuerpo" must match the object names given in
// ConstruirPlantillaCarta. Only the body is squeezed; the shadow, its sibling, keeps its width.
std::shared_ptr<eng::AnimatorController> ControladorBase() {
  // The turn: the face squeezes to an edge, the face picture appears at the
  // edge, and the card opens out again.
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip girar{"girar", 0.18f, false, {}, {}, ""};
  girar.tracks.push_back(
      {"Eje/Cuerpo", eng::Prop::Scale, {{0, {1, 1}}, {0.09f, {0.02f, 1.04f}}, {0.18f, {1, 1}}}});
  // This time must stay equal to the middle scale key: at 0.09 s the body is 0.02 of its width, so
  // the change of picture goes unseen.
  girar.events.push_back({0.09f, evento::CabiarSpriteDelantero});
  c->clips = {{"quieta", {"quieta", 0.01f, false, {}, {}, ""}}, {"girar", girar}};
  c->idle = "quieta";
  c->triggers[disparo::Girar] = "girar";
  return c;
}

// Runs on "Eje", the parent of body and shadow, so its empty paths move both together. The turn
// scales the body alone, which lets a bounce and a turn overlap without writing the same scale.
std::shared_ptr<eng::AnimatorController> ControladorEje() {
  auto c = std::make_shared<eng::AnimatorController>();
  // The bounce when a flight lands.
  eng::Clip votar{"votar", 0.2f, false, {}, {}, ""};
  votar.tracks.push_back(
      {"", eng::Prop::Scale, {{0, {1, 1}}, {0.07f, {1.1f, 1.1f}}, {0.2f, {1, 1}}}});
  // A single key at zero holds the card upright during the bounce, even if it was swaying before.
  votar.tracks.push_back({"", eng::Prop::Rotation, {{0, {0}}}});
  // The dance of a card resting on a peak top: a slow sway.
  eng::Clip bailar{"bailar", 1.2f, true, {}, {}, ""};
  bailar.tracks.push_back(
      {"", eng::Prop::Rotation, {{0, {0}}, {0.3f, {4}}, {0.9f, {-4}}, {1.2f, {0}}}});
  // The swell peaks at 0.3 s and 0.9 s, where the sway reaches 4 and -4. Both tracks end on their
  // starting values, so the loop has no jump.
  bailar.tracks.push_back({"",
                           eng::Prop::Scale,
                           {{0, {1, 1}},
                            {0.3f, {1.04f, 1.04f}},
                            {0.6f, {1, 1}},
                            {0.9f, {1.04f, 1.04f}},
                            {1.2f, {1, 1}}}});
  // The rest clip writes rotation and scale explicitly, so a card that stops dancing mid-sway
  // returns to upright and full size.
  eng::Clip quieta{"quieta", 0.01f, false, {}, {}, ""};
  quieta.tracks.push_back({"", eng::Prop::Rotation, {{0, {0}}}});
  quieta.tracks.push_back({"", eng::Prop::Scale, {{0, {1, 1}}}});
  c->clips = {{"quieta", quieta}, {"votar", votar}, {"bailar", bailar}};
  c->idle = "quieta";
  c->triggers[disparo::Votar] = "votar";
  c->bools[disparo::Bailar] = {"bailar", ""};
  return c;
}

// The fade is the idle clip, so it needs no trigger. Its event comes at 0.22 s, when alpha has
// reached zero.
std::shared_ptr<eng::AnimatorController> ControladorFantasma() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip fundir{"fundir", 0.22f, false, {}, {}, ""};
  fundir.tracks.push_back({"", eng::Prop::Alpha, {{0, {0.45f}}, {0.22f, {0}}}});
  fundir.tracks.push_back({"", eng::Prop::Scale, {{0, {1, 1}}, {0.22f, {0.92f, 0.92f}}}});
  fundir.events.push_back({0.22f, evento::Destuir});
  c->clips = {{"fundir", fundir}};
  c->idle = "fundir";
  return c;
}

}  // namespace

GrafBarajas* ConstruirGrafBarajas(eng::GameObject* parent) {
  auto* g = E().CreateObject("GrafBarajas", parent)->AddComponent<GrafBarajas>();
  // Names run from "carta_00" to "carta_39", one for each face number of the deck table; nine
  // bytes with the terminator, well within the buffer.
  char nombre[16];
  for (int f = 0; f < 40; ++f) {
    std::snprintf(nombre, sizeof nombre, "carta_%02d", f);
    g->Cartas[static_cast<size_t>(f)] = E().GetSprite(nombre);
  }
  for (int t = 0; t < 3; ++t)
    g->Traseras[static_cast<size_t>(t)] = E().GetSprite("trasera_" + std::to_string(t));
  g->Blanca = E().GetSprite("blanca");
  return g;
}

FxCarta* ConstruirFantasma(eng::GameObject* parent) {
  eng::GameObject* o = E().CreateObject("FxCarta", parent);
  o->SetActive(false);
  auto* spr = o->AddComponent<eng::SpriteRenderer>();
  spr->sortingLayer = "Carta";
  // Same alpha as the first key of the fade, so the two should change together.
  spr->color = {1, 1, 1, 0.45f};
  auto* anim = o->AddComponent<eng::Animator>();
  anim->controller = ControladorFantasma();
  auto* fx = o->AddComponent<FxCarta>();
  fx->_spr = spr;
  return fx;
}

// The root holds the collider and the turn's animator, "Eje" the bounce and dance, so no animation
// here resizes the touch area.
Carta* ConstruirPlantillaCarta(eng::GameObject* parent, FxCarta* fantasma) {
  eng::GameObject* raiz = E().CreateObject("Carta", parent);
  raiz->SetActive(false);
  eng::GameObject* eje = E().CreateObject("Eje", raiz);
  eng::GameObject* cuerpo = E().CreateObject("Cuerpo", eje);
  eng::GameObject* sombra = E().CreateObject("Sombra", eje);
  sombra->localPosition = {0.07f, -0.09f};
  sombra->SetActive(false);

  auto* sprCarta = cuerpo->AddComponent<eng::SpriteRenderer>();
  auto* sprSombra = sombra->AddComponent<eng::SpriteRenderer>();
  sprSombra->sprite = E().GetSprite("sombra");

  auto* col = raiz->AddComponent<eng::BoxCollider2D>();
  col->size = {kAnchoCarta, kAltoCarta};
  // The collider starts disabled, so a copy takes no touches until it is enabled.
  col->enabled = false;
  col->onePressPerFrame = true;

  auto* animBase = raiz->AddComponent<eng::Animator>();
  animBase->controller = ControladorBase();
  auto* animEje = eje->AddComponent<eng::Animator>();
  animEje->controller = ControladorEje();

  auto* carta = raiz->AddComponent<Carta>();
  carta->_OFxCarta = fantasma;
  carta->_sprCarta = sprCarta;
  carta->_sprSombra = sprSombra;
  carta->_col = col;
  carta->_animBase = animBase;
  carta->_animEje = animEje;
  return carta;
}
