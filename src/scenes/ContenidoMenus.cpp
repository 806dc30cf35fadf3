/*
 * Builds menu buttons, labels in two languages and framed panel switchers out of engine objects,
 * and fills in the components that run them. A switcher is made first, with its shade and closed
 * frame; panels are then hung in that frame and registered with the switcher. The animator tracks
 * and the frame lookup find objects by name, so "Marco" and "Sombra" must read the same wherever
 * they appear. The frame's clips also carry the events that change panels and, for a pausing
 * frame, start and end the pause.
 */
#include "scenes/ContenidoMenus.h"

#include "core/Core.h"
#include "core/Eventos.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "menus/BotonMenu.h"
#include "menus/CanvasMenu.h"
#include "menus/TextoIdioma.h"
#include "menus/Vista.h"
#include "scenes/Piezas.h"

using eng::E;
using eng::GameObject;

namespace {

// The press: a quick squeeze and a small overshoot, over the button's own
// quarter of a second before it acts.
std::shared_ptr<const eng::AnimatorController> ControladorBoton() {
  // Built on the first call and then shared by every button, which is why it is handed out as
  // const: a change made for one button would reach them all.
  static const auto c = [] {
    auto k = std::make_shared<eng::AnimatorController>();
    eng::Clip reposo{"reposo", 0.01f, false, {}, {}, ""};
    reposo.tracks.push_back({"", eng::Prop::Scale, {{0, {1, 1}}}});
    // The button's own wait is both the clip length and the last key, so the bounce ends just as
    // the button acts. The wait must stay above 0.16 s to keep the keys in order.
    eng::Clip pulsar{"pulsar", BotonMenu::kEsperaAccion, false, {}, {}, ""};
    pulsar.tracks.push_back({"",
                             eng::Prop::Scale,
                             {{0, {1, 1}},
                              {0.07f, {0.86f, 0.86f}},
                              {0.16f, {1.07f, 1.07f}},
                              {BotonMenu::kEsperaAccion, {1, 1}}}});
    k->clips = {{"reposo", reposo}, {"pulsar", pulsar}};
    k->idle = "reposo";
    k->triggers[disparo::On] = "pulsar";
    return k;
  }();
  return c;
}

constexpr float kSombra = 0.55f;  // how far the screen behind an open frame darkens

// The frame grows from a third of its size with a small overshoot and
// shrinks away, while the screen behind it darkens and clears; it rests closed.
std::shared_ptr<const eng::AnimatorController> ControladorMarco(bool pausa) {
  auto k = std::make_shared<eng::AnimatorController>();
  eng::Clip cerrado{"cerrado", 0.01f, false, {}, {}, ""};
  cerrado.tracks.push_back({"Marco", eng::Prop::Scale, {{0, {0, 0}}}});
  cerrado.tracks.push_back({"Sombra", eng::Prop::Alpha, {{0, {0}}}});
  eng::Clip abrir{"abrir", 0.25f, false, {}, {}, ""};
  abrir.tracks.push_back(
      {"Marco", eng::Prop::Scale, {{0, {0.3f, 0.3f}}, {0.17f, {1.05f, 1.05f}}, {0.25f, {1, 1}}}});
  abrir.tracks.push_back({"Sombra", eng::Prop::Alpha, {{0, {0}}, {0.2f, {kSombra}}}});
  // Order matters, as both events fall at time 0: all panels go off, then the chosen one comes on.
  // Reversed, the chosen panel would be switched off again.
  abrir.events = {{0, evento::ApagarTodosCanvas}, {0, evento::ActivarCanvasEspecifico}};
  if (pausa) abrir.events.push_back({0, evento::PausaOn});
  eng::Clip cerrar{"cerrar", 0.2f, false, {}, {}, ""};
  cerrar.tracks.push_back(
      {"Marco", eng::Prop::Scale, {{0, {1, 1}}, {0.06f, {1.04f, 1.04f}}, {0.2f, {0, 0}}}});
  cerrar.tracks.push_back({"Sombra", eng::Prop::Alpha, {{0, {kSombra}}, {0.2f, {0}}}});
  cerrar.events = {{0.2f, evento::ApagarTodosCanvas}};
  if (pausa) cerrar.events.push_back({0.2f, evento::PausaOff});
  k->clips = {{"cerrado", cerrado}, {"abrir", abrir}, {"cerrar", cerrar}};
  k->idle = "cerrado";
  // The first clip plays when the bool turns true, the second when it turns false.
  k->bools[disparo::On] = {"abrir", "cerrar"};
  return k;
}

}  // namespace

GameObject* TextoEnIdioma(GameObject* parent, const std::string& nombre, eng::Vec2 pos, float size,
                          eng::Color color, const char* es, const char* en, const char* capa,
                          int orden) {
  GameObject* o = E().CreateObject(nombre, parent);
  o->localPosition = pos;
  Texto(o, size, color, capa, orden);
  auto* t = o->AddComponent<TextoIdioma>();
  // Either text may be null; the test keeps a null pointer from reaching the component.
  t->Es = es ? es : "";
  t->En = en ? en : "";
  return o;
}

BotonMenu* ConstruirBotonMenu(GameObject* parent, const std::string& nombre, eng::Vec2 pos,
                              const EstiloBoton& estilo, Sonido* sonido, const char* es,
                              const char* en) {
  GameObject* o = E().CreateObject(nombre, parent);
  o->localPosition = pos;
  auto* dibujo = Dibujo(o, estilo.sprite, estilo.capa, estilo.orden);
  dibujo->size = estilo.tam;
  dibujo->color = estilo.tinte;
  auto* col = o->AddComponent<eng::BoxCollider2D>();
  // `tam` scales only the drawn picture, so the collider has to apply it too: a 2 by 1 picture
  // with `tam` {1.5, 1} gets a 3 by 1 collider. Without a picture the collider keeps its default
  // size.
  if (dibujo->sprite)
    col->size = {dibujo->sprite->WorldWidth() * estilo.tam.x,
                 dibujo->sprite->WorldHeight() * estilo.tam.y};
  o->AddComponent<eng::Animator>()->controller = ControladorBoton();
  auto* boton = o->AddComponent<BotonMenu>();
  boton->OSonido = sonido;
  if (es || en)
    TextoEnIdioma(o, "Txt" + nombre, {0, 0}, estilo.letra, eng::Color::White(), es, en, estilo.capa,
                  estilo.orden + 1);
  return boton;
}

CanvasMenu* ConstruirCanvasMenu(GameObject* parent, eng::Vec2 centro, eng::Vec2 tamMarco,
                                bool pausa, int orden) {
  GameObject* o = E().CreateObject("Canvas", parent);
  o->localPosition = centro;
  auto* anim = o->AddComponent<eng::Animator>();
  anim->controller = ControladorMarco(pausa);
  auto* canvas = o->AddComponent<CanvasMenu>();
  canvas->_anim = anim;
  GameObject* sombra = E().CreateObject("Sombra", o);
  // Undoes the switcher's offset so the shade stays centred on the parent: a `centro` of {2, -1}
  // gives {-2, 1}.
  sombra->localPosition = {-centro.x, -centro.y};
  Dibujo(sombra, "velo", "UI", orden - 1)->color = {0, 0, 0, 0};
  sombra->AddComponent<CubreVista>();
  GameObject* marco = E().CreateObject("Marco", o);
  // Matches the resting clip, so the frame is already closed before the animator first runs.
  marco->localScale = {0, 0};
  auto* dibujo = Dibujo(marco, "panel", "UI", orden);
  if (dibujo->sprite)
    dibujo->size = {tamMarco.x / dibujo->sprite->WorldWidth(),
                    tamMarco.y / dibujo->sprite->WorldHeight()};
  // The panel picture is a little see-through; a second layer makes the frame
  // solid so what lies behind does not show through its contents.
  // Two backing layers: with one, a bright title behind still showed faintly.
  for (int capa = 0; capa < 2; ++capa) {
    auto* respaldo = Dibujo(E().CreateObject("Respaldo", marco), "panel", "UI", orden);
    respaldo->size = dibujo->size;
  }
  return canvas;
}

GameObject* AgregarPanel(CanvasMenu* canvas, const std::string& nombre, const char* es,
                         const char* en) {
  GameObject* marco = MarcoDe(canvas);
  GameObject* panel = E().CreateObject(nombre, marco);
  panel->SetActive(false);
  canvas->SubCanvas.push_back(panel);
  if (es || en) {
    const auto* dibujo = marco->GetComponent<eng::SpriteRenderer>();
    // Height as drawn, picture times factor: 4 * 1.5 = 6 puts the title at 2.4, and the fallback
    // of 5 puts it at 1.9. The frame must have its SpriteRenderer, as ConstruirCanvasMenu gives
    // it.
    const float alto = dibujo->sprite ? dibujo->sprite->WorldHeight() * dibujo->size.y : 5;
    TextoEnIdioma(panel, "Titulo" + nombre, {0, alto / 2 - 0.6f}, 0.55f,
                  eng::Color::Rgb(255, 214, 110), es, en, "UI", dibujo->sortingOrder + 2);
  }
  return panel;
}

GameObject* MarcoDe(CanvasMenu* canvas) { return canvas->gameObject()->Find("Marco"); }

void CerrarVentana(Core* core) {
  // With no core there is nothing to shut down in order, so the device quits directly. Otherwise
  // the optional OnSalir callback runs before CierreTotal.
  if (!core) {
    E().services().device->Quit();
    return;
  }
  if (core->OnSalir) core->OnSalir();
  core->CierreTotal();
}
