// The table's HUD: the score big in the middle of the top band, the record
// (trophy) and world record (star) at its left, the stage at its right and
// the stock count under the stock.
#include <memory>

#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Render.h"
#include "fx/Hud.h"
#include "scenes/Contenido.h"

using eng::E;
using eng::GameObject;

namespace {

const eng::Color kBlanco = eng::Color::Rgb(255, 252, 240);
const eng::Color kOro = eng::Color::Rgb(255, 214, 90);
const eng::Color kCeleste = eng::Color::Rgb(190, 232, 255);
const eng::Color kContorno = eng::Color::Rgb(12, 10, 20, 0.95f);

constexpr const char* kCapa = "Hud";

// The outline is 9% of the text size, so it looks equally heavy on every label: 0.09 at size 1 and
// 0.045 at size 0.5. No layer is set here, unlike in Icono; Hud receives it in capa.
eng::TextLabel* Etiqueta(GameObject* parent, const char* nombre, eng::Vec2 pos, float size,
                         eng::Color color, plat::TextAlign align) {
  GameObject* o = E().CreateObject(nombre, parent);
  o->localPosition = pos;
  auto* t = o->AddComponent<eng::TextLabel>();
  t->size = size;
  t->color = color;
  t->align = align;
  t->outline = kContorno;
  t->outlineWidth = size * 0.09f;
  return t;
}

// A small picture that tells which number beside it is which.
void Icono(GameObject* parent, const char* nombre, const char* sprite, eng::Vec2 pos, float ancho) {
  GameObject* o = E().CreateObject(nombre, parent);
  o->localPosition = pos;
  auto* r = o->AddComponent<eng::SpriteRenderer>();
  r->sprite = E().GetSprite(sprite);
  r->sortingLayer = kCapa;
  // Skips the scaling when the sprite is missing or has no width, which would divide by zero.
  // Otherwise one factor serves both axes and keeps the proportions: a picture 1.12 wide asked to
  // be 0.56 is drawn at 0.5.
  if (r->sprite && r->sprite->WorldWidth() > 0) {
    const float s = ancho / r->sprite->WorldWidth();
    r->size = {s, s};
  }
}

// The score's punch: it swells and flashes gold, then settles.
std::shared_ptr<eng::AnimatorController> ControladorPuntos() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip quieto{"quieto", 0.01f, false, {}, {}, ""};
  quieto.tracks.push_back({"", eng::Prop::Scale, {{0, {1, 1}}}});
  eng::Clip golpe{"golpe", 0.3f, false, {}, {}, ""};
  golpe.tracks.push_back(
      {"",
       eng::Prop::Scale,
       {{0, {1, 1}}, {0.07f, {1.22f, 1.22f}}, {0.18f, {0.96f, 0.96f}}, {0.3f, {1, 1}}}});
  // The flash has to end on the label's own starting colour, kBlanco, because the resting clip has
  // no colour track to bring it back.
  golpe.tracks.push_back({"",
                          eng::Prop::Color,
                          {{0, {kBlanco.r, kBlanco.g, kBlanco.b, 1}},
                           {0.07f, {kOro.r, kOro.g, kOro.b, 1}},
                           {0.3f, {kBlanco.r, kBlanco.g, kBlanco.b, 1}}}});
  c->clips = {{"quieto", quieto}, {"golpe", golpe}};
  c->idle = "quieto";
  c->triggers[disparo::On] = "golpe";
  return c;
}

}  // namespace

Hud* ConstruirHud(GameObject* parent, Core* core, Perfil* perfil) {
  GameObject* raiz = E().CreateObject("Hud", parent);
  auto* hud = raiz->AddComponent<Hud>();
  hud->_core = core;
  hud->_perfil = perfil;
  hud->capa = kCapa;
  hud->orden = 0;

  eng::TextLabel* puntos =
      Etiqueta(raiz, "Puntos", {0.f, 4.2f}, 1.0f, kBlanco, plat::TextAlign::Center);
  auto* anim = puntos->gameObject()->AddComponent<eng::Animator>();
  anim->controller = ControladorPuntos();

  Icono(raiz, "IconoRecord", "trofeo", {-8.35f, 4.5f}, 0.56f);
  eng::TextLabel* record =
      Etiqueta(raiz, "Record", {-7.92f, 4.5f}, 0.5f, kOro, plat::TextAlign::Left);
  Icono(raiz, "IconoWRecord", "estrella", {-8.35f, 3.72f}, 0.6f);
  eng::TextLabel* wrecord =
      Etiqueta(raiz, "WRecord", {-7.92f, 3.72f}, 0.5f, kCeleste, plat::TextAlign::Left);

  eng::TextLabel* cartas =
      Etiqueta(raiz, "NumCartas", {-3.875f, -3.95f}, 0.5f, kBlanco, plat::TextAlign::Center);

  // The number ends left of the pause button; the HUD keeps the icon before it.
  GameObject* imgStage = E().CreateObject("ImgStage", raiz);
  imgStage->localPosition = {5.75f, 4.45f};
  auto* sprStage = imgStage->AddComponent<eng::SpriteRenderer>();
  sprStage->sprite = E().GetSprite("stage");
  eng::TextLabel* stage =
      Etiqueta(raiz, "NumStage", {6.75f, 4.45f}, 0.62f, kBlanco, plat::TextAlign::Right);

  hud->_puntos = puntos;
  hud->_record = record;
  hud->_wrecord = wrecord;
  hud->_numCartas = cartas;
  hud->_imgStage = sprStage;
  hud->_numStage = stage;
  hud->_anPuntos = anim;
  return hud;
}
