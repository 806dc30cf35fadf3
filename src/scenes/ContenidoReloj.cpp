// The stage clock in the lower band right of the waste pile: picture, a bar
// on its dark track, the seconds, the hurry sign and the penalty fire.
#include <memory>

#include "clock/FuegoReloj.h"
#include "clock/Reloj.h"
#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Render.h"
#include "scenes/Contenido.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;

namespace {

// The clock's row, in the clock object's space (the object sits at the
// row's height, x 0 at the waste pile's right).
constexpr eng::Vec2 kPosicionReloj{0.f, -3.45f};
constexpr float kXImagen = 0.95f;
constexpr float kXBarra = 1.655f;     // left end of the full bar
constexpr float kXFondoBarra = 4.0f;  // centre of the 4.9-unit track
constexpr float kXNumero = 7.25f;
constexpr float kXHurry = 8.35f;
constexpr float kEscalaImagen = 1.15f;

// The bar's segment is 4 px at 150 px a unit when its picture is missing.
constexpr float kAnchoSegmento = 4.f / 150.f;

const eng::Color kColorNumero = eng::Color::Rgb(255, 250, 235);
const eng::Color kContorno = eng::Color::Rgb(20, 14, 10, 0.95f);
const eng::Color kColorPenalizacion = eng::Color::Rgb(255, 120, 60);

// A slow heartbeat while the clock hurries.
std::shared_ptr<eng::AnimatorController> ControladorHurry() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip latido{"latido", 0.7f, true, {}, {}, ""};
  latido.tracks.push_back(
      {"",
       eng::Prop::Scale,
       {{0, {1, 1}}, {0.18f, {1.18f, 1.18f}}, {0.42f, {0.96f, 0.96f}}, {0.7f, {1, 1}}}});
  latido.tracks.push_back({"", eng::Prop::Alpha, {{0, {1}}, {0.35f, {0.75f}}, {0.7f, {1}}}});
  c->clips = {{"latido", latido}};
  c->idle = "latido";
  return c;
}

struct Llama {
  const char* nombre;
  eng::Vec2 desde, hasta;
  float escala;
  float retraso;
};

const Llama kLlamas[] = {
    {"Llama0", {0.f, 0.1f}, {0.f, 0.95f}, 1.3f, 0.f},
    {"Llama1", {-0.28f, -0.02f}, {-0.4f, 0.7f}, 0.95f, 0.06f},
    {"Llama2", {0.28f, -0.02f}, {0.42f, 0.75f}, 1.f, 0.1f},
};
constexpr float kDuracionFuego = 0.9f;

// The penalty fire: three flames rise from the clock, flicker and fade, with
// the ten seconds lost floating up; the last event removes the copy.
std::shared_ptr<eng::AnimatorController> ControladorFuego() {
  auto c = std::make_shared<eng::AnimatorController>();
  eng::Clip arder{"arder", kDuracionFuego, false, {}, {}, ""};
  for (const Llama& l : kLlamas) {
    const float d = l.retraso, s = l.escala;
    const float fin = kDuracionFuego;
    arder.tracks.push_back({l.nombre,
                            eng::Prop::Position,
                            {{d, {l.desde.x, l.desde.y}}, {fin, {l.hasta.x, l.hasta.y}}}});
    arder.tracks.push_back({l.nombre,
                            eng::Prop::Scale,
                            {{d, {0.5f * s, 0.5f * s}},
                             {d + 0.12f, {1.05f * s, 1.2f * s}},
                             {d + 0.24f, {0.85f * s, 0.95f * s}},
                             {d + 0.36f, {1.1f * s, 1.25f * s}},
                             {d + 0.5f, {0.9f * s, 1.0f * s}},
                             {fin, {0.4f * s, 0.6f * s}}}});
    arder.tracks.push_back(
        {l.nombre, eng::Prop::Alpha, {{d, {0}}, {d + 0.08f, {1}}, {0.55f, {0.95f}}, {fin, {0}}}});
  }
  arder.tracks.push_back(
      {"Menos", eng::Prop::Position, {{0, {0.f, 0.7f}}, {kDuracionFuego, {0.f, 1.5f}}}});
  arder.tracks.push_back(
      {"Menos", eng::Prop::Alpha, {{0, {1}}, {0.6f, {1}}, {kDuracionFuego, {0}}}});
  arder.events.push_back({kDuracionFuego, evento::Destruir});
  c->clips = {{"arder", arder}};
  c->idle = "arder";
  return c;
}

GameObject* ConstruirFuego(GameObject* reloj) {
  GameObject* fuego = E().CreateObject("FuegoReloj", reloj);
  fuego->SetActive(false);
  fuego->localPosition = {kXImagen, 0.f};
  for (const Llama& l : kLlamas) {
    GameObject* o = E().CreateObject(l.nombre, fuego);
    o->localPosition = l.desde;
    Dibujo(o, "fuego", "Hud", 3)->color.a = 0;
  }
  GameObject* menos = E().CreateObject("Menos", fuego);
  menos->localPosition = {0.f, 0.7f};
  auto* texto = menos->AddComponent<eng::TextLabel>();
  texto->text = "-10";
  texto->size = 0.45f;
  texto->color = kColorPenalizacion;
  texto->outline = kContorno;
  texto->outlineWidth = 0.05f;
  texto->sortingLayer = "Hud";
  texto->sortingOrder = 4;
  fuego->AddComponent<eng::Animator>()->controller = ControladorFuego();
  fuego->AddComponent<FuegoReloj>();
  return fuego;
}

}  // namespace

Reloj* ConstruirReloj(GameObject* parent, Sonido* sonido, Core* core) {
  GameObject* o = E().CreateObject("Reloj", parent);
  o->localPosition = kPosicionReloj;

  // The picture carries the bar's track, so both appear together.
  GameObject* imagen = E().CreateObject("Imagen", o);
  imagen->localPosition = {kXImagen, 0.f};
  Dibujo(imagen, "reloj", "Hud", 0)->size = {kEscalaImagen, kEscalaImagen};
  GameObject* fondo = E().CreateObject("FondoBarra", imagen);
  fondo->localPosition = {kXFondoBarra - kXImagen, 0.f};
  Dibujo(fondo, "barra_fondo", "Hud", -1);
  imagen->SetActive(false);

  // The clock scales this pivot; its segment hangs half a width to the
  // right, so the bar's left end stays put as it shrinks.
  GameObject* barra = E().CreateObject("Barra", o);
  barra->localPosition = {kXBarra, 0.f};
  GameObject* segmento = E().CreateObject("Segmento", barra);
  const eng::SpriteRenderer* sr = Dibujo(segmento, "barra", "Hud", 0);
  segmento->localPosition = {(sr->sprite ? sr->sprite->WorldWidth() : kAnchoSegmento) / 2, 0.f};
  barra->SetActive(false);

  GameObject* numero = E().CreateObject("Numero", o);
  numero->localPosition = {kXNumero, 0.f};
  auto* texto = numero->AddComponent<eng::TextLabel>();
  texto->size = 0.62f;
  texto->color = kColorNumero;
  texto->outline = kContorno;
  texto->outlineWidth = 0.06f;
  texto->sortingLayer = "Hud";
  numero->SetActive(false);

  GameObject* hurry = E().CreateObject("Hurry", o);
  hurry->localPosition = {kXHurry, 0.f};
  Dibujo(hurry, "hurry", "Hud", 3);
  hurry->AddComponent<eng::Animator>()->controller = ControladorHurry();
  hurry->SetActive(false);

  auto* reloj = o->AddComponent<Reloj>();
  reloj->_core = core;
  reloj->_sonido = sonido;
  reloj->_imgReloj = imagen;
  reloj->_imgBarra = barra;
  reloj->_hurry = hurry;
  reloj->_numeroReloj = texto;
  reloj->_fxFuegoReloj = ConstruirFuego(o);
  reloj->_capa = "Hud";
  return reloj;
}
